#pragma once
// The loop behind a combustion-engine voice: one second of a periodic firing sound whose
// fundamental sits at `firing_hz`. Played back faster or slower it follows the revolutions;
// a dark and a bright loop crossfaded give the change of timbre under load.
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

struct MotorTone {
  int firing_hz = 40;        // whole hertz, so the one-second loop closes exactly
  int harmonics = 14;        // partials above the fundamental
  float rolloff = 1.1f;      // partial k has level 1 / k^rolloff
  float half_order = 0.35f;  // level of the half-firing-rate rumble (uneven cylinders)
  float rasp = 0.2f;         // level of noise pulsed with each firing (exhaust)
  float rasp_cutoff = 2500;  // Hz, lowpass of that noise
  float wobble = 0.15f;      // slow level wobble (a few hertz), 0..1
  float brightness = 1.0f;   // tilts the partials: >1 brighter, <1 darker
  float roughness = 0.25f;   // firing-to-firing level differences, 0..1
  unsigned seed = 7;
};

// A looping mono clip of the tone at `rate`.
ClipPtr make_motor_loop(const MotorTone& tone, int rate, std::string name);

}  // namespace engine::synth

namespace engine::synth {

// Other loops and hits a vehicle's voices are made of (each made the first time a device
// plays it). Loops close without a seam: their filters run round twice and their events
// wrap.

// Band-limited noise between `low_hz` and `high_hz`, `seconds` long (intake roar, road
// noise, gravel, splashing).
ClipPtr make_noise_loop(double seconds, int rate, double low_hz, double high_hz, unsigned seed, std::string name);
// Sparse sharp pops at random times (an engine's overrun crackle, stones under a tyre):
// `per_second` pops, each a short resonant burst near `pop_hz`.
ClipPtr make_pop_loop(double seconds, int rate, double per_second, double pop_hz, unsigned seed, std::string name);
// A tyre's squeal: a wavering tone near `hz` with a band of hiss around it.
ClipPtr make_squeal_loop(double seconds, int rate, double hz, unsigned seed, std::string name);
// A train of dull thumps, `per_second` of them evenly spaced (a kerb's ridges at a speed;
// pitch the voice to follow the speed).
ClipPtr make_thump_loop(int per_second, int rate, std::string name);
// One hit: a low thud with a crunch on top, `seconds` long (an impact; a gear's clunk).
ClipPtr make_knock(double seconds, int rate, double body_hz, float crunch, unsigned seed, std::string name);

}  // namespace engine::synth
