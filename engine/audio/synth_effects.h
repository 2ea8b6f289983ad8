#pragma once
// Whole-buffer effects. With `loop` the effect runs round the buffer until its tails have
// settled, so the echo of the last bar rings on into the first and the loop seam is as
// smooth as any other moment; without it the buffer grows by the tail.
#include <memory>
#include <vector>

#include "engine/audio/synth_buffer.h"
#include "engine/audio/synth_filter.h"

namespace engine::synth {

struct ReverbSettings {
  float room = 0.75f;   // 0..1: feedback of the comb filters (decay length)
  float damp = 0.4f;    // 0..1: high-frequency loss per round trip
  float wet = 0.25f;    // level of the reverberated signal added to the dry one
  float width = 1.0f;   // 0 mono .. 1 full stereo
};
void reverb(StereoBuffer& buffer, const ReverbSettings& settings, bool loop, double tail_seconds = 2.0);

// The same reverb one sample at a time, for sound made while it plays.
class Reverb {
 public:
  Reverb(const ReverbSettings& settings, int rate);
  Reverb(Reverb&&) noexcept = default;
  ~Reverb();
  // Adds the room to a dry stereo sample in place.
  void process(float& left, float& right);
  void reset();

 private:
  struct Lines;
  std::unique_ptr<Lines> lines_;
  float feedback_, damp_, wet1_, wet2_;
};

struct EchoSettings {
  double seconds = 0.375;  // delay time
  float feedback = 0.35f;
  float wet = 0.3f;
  bool ping_pong = true;   // alternate sides
  float tone = 3500.0f;    // lowpass in the feedback path, Hz
};
void echo(StereoBuffer& buffer, const EchoSettings& settings, bool loop, double tail_seconds = 2.0);

// The same echo one sample at a time.
class Echo {
 public:
  Echo(const EchoSettings& settings, int rate);
  // Adds the repeats to a dry stereo sample in place.
  void process(float& left, float& right);
  void reset();

 private:
  EchoSettings s_;
  std::vector<float> line_l_, line_r_;
  size_t pos_ = 0;
  float fb_;
  OnePole tone_l_, tone_r_;
};

// Tanh saturation: quiet samples pass at unity gain, loud ones are rounded off.
void saturate(StereoBuffer& buffer, float drive);

}  // namespace engine::synth
