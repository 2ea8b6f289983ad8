#pragma once
// Game time: real frame time scaled by the time rate. While the rate is 0 game time
// stands still, and so do delayed routines and physics.

namespace engine {

class Clock {
 public:
  static constexpr float fixed_step = 0.02f;  // physics step, seconds of game time

  // Advances by one frame of `real_seconds` (the unscaled frame duration).
  void begin_frame(double real_seconds);

  float time() const { return static_cast<float>(time_); }  // game time since start
  double time_exact() const { return time_; }
  // Game time since the current scene was swapped in (stops while paused, like time()).
  float scene_time() const { return static_cast<float>(scene_time_); }
  void restart_scene_time() { scene_time_ = 0.0; }
  float delta_time() const { return delta_; }  // this frame's scaled duration
  float unscaled_delta_time() const { return unscaled_delta_; }
  double real_time() const { return real_time_; }
  float time_rate() const { return rate_; }
  void set_time_rate(float rate) { rate_ = rate < 0.0f ? 0.0f : rate; }
  long frame_count() const { return frames_; }

  // Fixed-step bookkeeping: game time owed to physics.
  double fixed_accumulator = 0.0;

 private:
  double time_ = 0.0;
  double scene_time_ = 0.0;
  double real_time_ = 0.0;
  float delta_ = 0.0f;
  float unscaled_delta_ = 0.0f;
  float rate_ = 1.0f;
  long frames_ = 0;
};

}  // namespace engine
