#pragma once
// Drives the car from the keyboard or a gamepad through the input axes: "Horizontal"
// steers, "Vertical" up accelerates and down brakes, then reverses once the car has
// stopped; Space pulls the handbrake. A race that drives the car itself disables it
// (enabled = false), and then it leaves the car's inputs alone.
#include "engine/core/component.h"

namespace vehicle {

class StandardInput : public engine::Component {
 public:
  void update() override;
};

}  // namespace vehicle
