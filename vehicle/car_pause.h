#pragma once
// Holds the car still while the race is paused or over: the body is frozen with its
// velocities kept aside, and gets them back when the pause is cleared.
#include "engine/core/component.h"

namespace vehicle {

class CarPause : public engine::Component {
 public:
  void set_paused(bool paused);
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
};

}  // namespace vehicle
