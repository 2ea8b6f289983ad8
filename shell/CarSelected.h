#pragma once
// On a car placed in a scene: only the car whose number matches "SelectedCar" stays.
#include "engine/core/component.h"

namespace quendal {

class CarSelected : public engine::Component {
 public:
  int CarNumber = 0;  // the car index this preplaced car stands for
  int CarSel = 0;     // "SelectedCar" as read when the scene started

  void on_start() override;
};

}  // namespace quendal
