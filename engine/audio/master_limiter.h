#pragma once
// The last stage of the mix: a make-up gain, then a look-ahead peak limiter that keeps the
// output's true peak (the peak between samples too, where a phone's converter
// overshoots) under a ceiling. The sound is delayed by the look-ahead, so the gain is
// already down when a peak arrives: no clipping and no hard knee on a transient. Below
// the threshold it passes the sound untouched (only delayed). Deterministic: the same
// input gives the same output bit for bit.
//
//   engine::MasterLimiter limiter(44100, 2, {});
//   limiter.process(interleaved, frames);   // in place, block after block
#include <cstddef>
#include <vector>

namespace engine {

class MasterLimiter {
 public:
  struct Settings {
    float gain_db = 0.0f;        // make-up before the limiter
    float ceiling_db = -1.5f;    // the highest true peak let through
    float lookahead_ms = 1.5f;   // how early the gain starts down before a peak
    float release_ms = 150.0f;   // how fast it comes back up after one
  };

  MasterLimiter(int rate, int channels, const Settings& settings);

  void set_gain_db(float db);
  const Settings& settings() const { return settings_; }
  // Frames the sound comes out later than it went in.
  size_t latency() const { return delay_; }

  // In place: `frames` interleaved frames of `channels` samples.
  void process(float* interleaved, size_t frames);
  // The deepest gain reduction so far, in dB (0 or below), and how much of the sound
  // was turned down, for tests and for tuning the mix.
  float deepest_reduction_db() const { return deepest_db_; }
  double reduced_share() const { return frames_seen_ ? double(frames_reduced_) / double(frames_seen_) : 0.0; }

 private:
  float peak_estimate(int channel, float x);

  Settings settings_;
  int channels_;
  float gain_ = 1.0f, ceiling_ = 1.0f, release_ = 0.0f;
  size_t look_ = 1;   // look-ahead in frames
  size_t delay_ = 1;  // sound delay (look-ahead plus the peak estimate's own delay)
  // The sound's delay line, interleaved.
  std::vector<float> line_;
  size_t line_at_ = 0;
  // The last four samples of each channel, for the peak between samples.
  std::vector<float> history_;
  // The gain each frame needs, over the look-ahead window (for its minimum), and the
  // smoothed gain's box filter.
  std::vector<float> need_;
  size_t need_at_ = 0;
  std::vector<float> box_;
  size_t box_at_ = 0;
  double box_sum_ = 0.0;
  float envelope_ = 1.0f;
  float deepest_db_ = 0.0f;
  size_t frames_seen_ = 0, frames_reduced_ = 0;
};

}  // namespace engine
