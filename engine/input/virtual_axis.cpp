/*
 * Moves the key-driven value by one frame, then lets the stick replace it when it is pushed
 * further.
 */
#include "engine/input/virtual_axis.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VirtualAxis::update(bool negative, bool positive, float stick, float frame_seconds) {
  // Both sides held cancel out to 0, so the value falls back as if released.
  float target = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
  if (target != 0.0f) {
    if (key_value_ * target < 0.0f) key_value_ = 0.0f;  // snap through zero
    key_value_ += target * sensitivity * frame_seconds;
    key_value_ = std::clamp(key_value_, -1.0f, 1.0f);
  } else {
    float fall = gravity * frame_seconds;
    // Stops at 0 instead of overshooting: with a fall of 0.3, a value of 0.2 becomes 0, not -0.1.
    key_value_ = std::abs(key_value_) <= fall ? 0.0f : key_value_ - std::copysign(fall, key_value_);
  }
  bool stick_on = std::abs(stick) > dead_zone;
  float stick_value = stick_on ? std::clamp(stick, -1.0f, 1.0f) : 0.0f;
  value_ = std::abs(stick_value) > std::abs(key_value_) ? stick_value : key_value_;
  raw_ = stick_on && target == 0.0f ? stick_value : target;
}

}  // namespace engine
