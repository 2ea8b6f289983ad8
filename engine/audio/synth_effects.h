#pragma once
// Whole-buffer effects. With `loop` the effect runs round the buffer until its tails have
// settled, so the echo of the last bar rings on into the first and the loop seam is as
// smooth as any other moment; without it the buffer grows by the tail.
#include "engine/audio/synth_buffer.h"

namespace engine::synth {

struct ReverbSettings {
  float room = 0.75f;   // 0..1: feedback of the comb filters (decay length)
  float damp = 0.4f;    // 0..1: high-frequency loss per round trip
  float wet = 0.25f;    // level of the reverberated signal added to the dry one
  float width = 1.0f;   // 0 mono .. 1 full stereo
};
void reverb(StereoBuffer& buffer, const ReverbSettings& settings, bool loop, double tail_seconds = 2.0);

struct EchoSettings {
  double seconds = 0.375;  // delay time
  float feedback = 0.35f;
  float wet = 0.3f;
  bool ping_pong = true;   // alternate sides
  float tone = 3500.0f;    // lowpass in the feedback path, Hz
};
void echo(StereoBuffer& buffer, const EchoSettings& settings, bool loop, double tail_seconds = 2.0);

// Tanh saturation: quiet samples pass at unity gain, loud ones are rounded off.
void saturate(StereoBuffer& buffer, float drive);

}  // namespace engine::synth
