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
