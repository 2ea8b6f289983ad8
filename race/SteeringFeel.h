#pragma once
// How the driver's hand becomes the steering value, for the race and the tutorial alike.
//
// Tilt stays direct: the sideways reading, taken relative to the neutral attitude the
// player calibrated, past the dead zone and through the response curve, times the
// sensitivity. Keys and the gamepad stick point the wheel instead, and the wheel eases
// there: a little slower the faster the car goes (and the car's lock is smaller then), so
// a tap on a straight is a small correction and a held key builds the lock a bend needs
// in a fraction of a second; let go, it comes back to the centre smoothly.
// They follow the sensitivity as tilt does, measured from the first-run setting: a held
// key is the device tilted as far as gives full lock there, so a lower setting reaches
// less lock, and builds it more slowly; a higher one builds it faster.
#include <glm/vec3.hpp>

#include "shell/TiltSettings.h"

namespace quendal {

class SteeringFeel {
 public:
  // Full lock builds in 1 / (kInRate / (1 + speed / kRateSpeed)) seconds: 0.4 s standing,
  // 0.45 s at 50 mph, 0.5 s at 100 mph. The lock itself shrinks with speed to what the
  // tyres can use (the car's rule), so in degrees the wheel moves far more gently at speed,
  // while a held key still brings a fast bend's lock within a bend's time. Back toward the
  // centre the wheel closes the gap with a time constant of kReturnTime, never slower than
  // kReturnMin per second.
  static constexpr float kInRate = 2.5f;
  static constexpr float kRateSpeed = 180.0f;  // m/s
  static constexpr float kReturnTime = 0.15f;
  static constexpr float kReturnMin = 1.5f;
  // The sensitivity at which keys and stick steer as described above (the first-run
  // one); the building rate follows the setting within these factors of it.
  static constexpr float kUsualSensitivity = 1.2f;
  static constexpr float kRateFactorMin = 0.25f, kRateFactorMax = 2.5f;

  TiltSettings tilt;

  // This frame's steering value -1..1. `intent` is where the keys or stick point (used
  // while `by_controls`), `reading` the device's acceleration (used otherwise).
  float update(bool by_controls, float intent, glm::vec3 reading, float sensitivity,
               float speed, float dt);
  float value() const { return value_; }
  bool by_controls() const { return by_controls_; }
  void reset() { value_ = 0.0f; }

 private:
  float ease(float intent, float speed, float dt, float rate_factor);
  float value_ = 0.0f;
  bool by_controls_ = false;
};

}  // namespace quendal
