#include "engine/core/clock.h"

namespace engine {

void Clock::begin_frame(double real_seconds) {
  if (real_seconds < 0.0) real_seconds = 0.0;
  // A frame longer than a quarter second (a debugger stop, a window drag) counts as a
  // quarter second, so the game never jumps far ahead.
  if (real_seconds > 0.25) real_seconds = 0.25;
  unscaled_delta_ = static_cast<float>(real_seconds);
  delta_ = static_cast<float>(real_seconds * rate_);
  real_time_ += real_seconds;
  time_ += real_seconds * rate_;
  scene_time_ += real_seconds * rate_;
  fixed_accumulator += real_seconds * rate_;
  ++frames_;
}

}  // namespace engine
