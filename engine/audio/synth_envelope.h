#pragma once
// Amplitude envelopes. Every edge has a few milliseconds of ramp: a step in level is a click.
#include <algorithm>
#include <cmath>

namespace engine::synth {

struct Adsr {
  float attack = 0.005f;   // seconds to full level
  float decay = 0.1f;      // seconds from full level to the sustain level
  float sustain = 0.7f;    // level while held
  float release = 0.15f;   // seconds back to silence after the note is let go

  // Level at `t` seconds after the note started, for a note held `held` seconds.
  float level(double t, double held) const {
    if (t < 0.0) return 0.0f;
    double a = std::max(attack, 0.001f);
    auto held_level = [&](double u) {
      if (u < a) return static_cast<float>(u / a);
      double d = u - a;
      if (d < decay) return static_cast<float>(1.0 - (1.0 - sustain) * (d / decay));
      return sustain;
    };
    if (t < held) return held_level(t);
    double r = std::max(release, 0.003f);
    double into = t - held;
    if (into >= r) return 0.0f;
    // Exponential-looking fall that still reaches zero exactly at the end.
    double x = 1.0 - into / r;
    return held_level(held) * static_cast<float>(x * x);
  }
  double tail() const { return std::max(release, 0.003f); }
};

// A plain exponential fall from 1 with a time constant, after a short attack.
inline float decay_env(double t, double time_constant, double attack = 0.002) {
  if (t < 0.0) return 0.0f;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / time_constant));
}

}  // namespace engine::synth
