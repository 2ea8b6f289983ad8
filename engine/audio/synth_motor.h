#pragma once
// The loop behind a combustion engine's voice: one second of its exhaust at a fixed
// engine speed, built the way an engine makes it. Each cylinder fires once every two turns
// of the crank, in the engine's firing order, evenly spaced; every firing sends a pressure
// pulse down the exhaust that thumps, rings at the pipe's resonance and carries a burst of
// rasp (and, on a diesel, a hard knock). On a V engine the two banks have their own pipes:
// the bank nearer the listener is louder, so the firing order decides the rhythm heard
// (a cross-plane V8's uneven bank pattern is its burble). Played back faster or slower the
// loop follows the revolutions; a dark and a bright loop crossfaded give the change of
// timbre with load.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

struct MotorCharacter {
  std::vector<int> firing_order{1, 3, 4, 2};  // cylinder numbers in the order they fire
  std::vector<int> near_bank;  // cylinders whose exhaust is nearer the listener (V engines)
  float far_bank = 0.7f;       // level of the other bank's pulses against the near one's
  float exhaust_hz = 420.0f;   // the pipe's resonance, where each pulse rings (at 1200 rpm)
  float ring = 0.5f;           // how much each pulse rings, 0..1
  float rasp = 0.3f;           // noise each firing carries, 0..1
  float knock = 0.0f;          // a diesel's hard tick at each ignition, 0..1
  float roughness = 0.15f;     // cylinder-to-cylinder and firing-to-firing differences, 0..1
  float turbo = 0.0f;          // a turbocharger's whistle and blow-off, 0 (none) .. 1
  unsigned seed = 7;

  int cylinders() const { return static_cast<int>(firing_order.size()); }
  // Firings a second at `rpm`: each cylinder fires every second turn.
  float firing_hz(float rpm) const { return rpm / 120.0f * static_cast<float>(std::max(cylinders(), 1)); }
};

// A looping mono clip of the engine running at `cycle_hz` whole cycles (two turns) a
// second, at `rate`; brightness 0 (light load, dark) .. 1 (full load, bright).
ClipPtr make_motor_loop(const MotorCharacter& character, int cycle_hz, float brightness, int rate,
                        std::string name);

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
// A tyre's squeal: noise in a band around `hz` (and a weaker one near twice it) whose
// centre wanders and whose level chatters as the rubber grips and lets go, so it is a
// scream and not a whistle.
ClipPtr make_squeal_loop(double seconds, int rate, double hz, unsigned seed, std::string name);
// A train of tyre slaps, `per_second` of them evenly spaced (a kerb's ridges at a speed;
// pitch the voice to follow the speed).
ClipPtr make_thump_loop(int per_second, int rate, std::string name);
// A turbocharger spinning: a whistle at `hz` (whole cycles in the one-second loop, so it
// closes without a seam) with a faint octave and a breath of air round it, wavering a
// little as the shaft's speed does.
ClipPtr make_whistle_loop(int hz, int rate, unsigned seed, std::string name);
// A valve letting pressure go: a hiss of high noise that opens in a few milliseconds and
// dies over `seconds`.
ClipPtr make_hiss(double seconds, int rate, double low_hz, double high_hz, unsigned seed, std::string name);
// One hit: a low thud with a crunch on top, `seconds` long (a gear's clunk).
ClipPtr make_knock(double seconds, int rate, double body_hz, float crunch, unsigned seed, std::string name);
// A car hitting something: the panels' ringing modes (inharmonic, from `body_hz` up, where a
// phone's speaker still plays them) and a crunch of breaking plastic and glass, with only
// a short thump below; `seconds` long.
ClipPtr make_impact(double seconds, int rate, double body_hz, unsigned seed, std::string name);

}  // namespace engine::synth
