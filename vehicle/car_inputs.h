#pragma once
// The one control struct every driver writes and the car reads: the race controller's
// tilt and pedals, the keyboard, an autopilot or a recorded script.

namespace vehicle {

struct CarInputs {
  float steering = 0.0f;   // -1 full left .. +1 full right
  float throttle = 0.0f;   // -1 .. 1; negative drives backwards
  float brake = 0.0f;      // 0 .. 1
  float handbrake = 0.0f;  // 0 .. 1
};

}  // namespace vehicle
