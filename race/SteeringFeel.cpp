#include "race/SteeringFeel.h"

#include <algorithm>
#include <cmath>

#include "race/RaceRules.h"

namespace quendal {

namespace {

float approach(float from, float to, float step) {
  return std::abs(to - from) <= step ? to : from + std::copysign(step, to - from);
}

}  // namespace

float SteeringFeel::update(bool by_controls, float intent, glm::vec3 reading, float sensitivity,
                           float speed, float dt) {
  // Keys and the stick keep the wheel until a tilt that is not theirs comes in, so a key
  // let go still eases home after the simulated device has levelled.
  if (by_controls)
    by_controls_ = true;
  else if (std::abs(reading.x) > 0.02f || std::abs(reading.y) > 0.02f)
    by_controls_ = false;
  if (by_controls_) {
    // A store without the setting steers at the first-run one, as tilt reads it.
    const float factor = std::isfinite(sensitivity) && sensitivity > 0.0f ? sensitivity / kUsualSensitivity : 1.0f;
    return ease(by_controls ? intent * factor : 0.0f, speed, dt,
                std::clamp(factor, kRateFactorMin, kRateFactorMax));
  }
  value_ = tilt_steering(calibrated_tilt(reading, tilt), sensitivity);
  return value_;
}

float SteeringFeel::ease(float intent, float speed, float dt, float rate_factor) {
  intent = std::clamp(intent, -1.0f, 1.0f);
  const bool returning = intent * value_ < 0.0f || std::abs(intent) < std::abs(value_);
  if (returning) {
    // Home first (a counter-steer passes through the centre), then on at the building rate.
    const float target = intent * value_ < 0.0f ? 0.0f : intent;
    const float gap = std::abs(target - value_);
    value_ = approach(value_, target, std::max(gap * (1.0f - std::exp(-dt / kReturnTime)), kReturnMin * dt));
  } else {
    const float rate = rate_factor * kInRate / (1.0f + std::abs(speed) / kRateSpeed);
    value_ = approach(value_, intent, rate * dt);
  }
  return value_;
}

}  // namespace quendal
