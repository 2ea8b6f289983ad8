#include "engine/audio/synth_motor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/synth_core.h"
#include "engine/audio/synth_filter.h"

namespace engine::synth {

namespace {

std::vector<float> motor_samples(const MotorTone& tone, int rate) {
  const int f0 = std::max(2, tone.firing_hz & ~1);  // even, so the half-order closes too
  const size_t n = static_cast<size_t>(rate);       // one second
  std::vector<float> out(n, 0.0f);
  Rng rng(tone.seed * 2654435761u + 1);

  // Partials at whole multiples of the firing rate, with fixed random phases.
  const int count = std::max(1, tone.harmonics);
  for (int k = 1; k <= count; ++k) {
    double freq = static_cast<double>(f0) * k;
    if (freq > rate * 0.45) break;
    double level = 1.0 / std::pow(static_cast<double>(k), tone.rolloff / std::max(tone.brightness, 0.1f));
    double phase = rng.uniform();
    for (size_t i = 0; i < n; ++i)
      out[i] += static_cast<float>(level * std::sin(two_pi * (freq * i / rate + phase)));
  }
  if (tone.half_order > 0.0f) {
    double phase = rng.uniform();
    for (size_t i = 0; i < n; ++i)
      out[i] += tone.half_order * static_cast<float>(std::sin(two_pi * (0.5 * f0 * i / rate + phase)));
  }

  // Exhaust rasp: noise, lowpassed round the loop twice so the filter has settled when the
  // kept pass begins, then gated by a pulse at each firing.
  if (tone.rasp > 0.0f) {
    std::vector<float> noise(n);
    for (auto& v : noise) v = rng.bipolar();
    Biquad lp;
    lp.set(Biquad::Type::lowpass, tone.rasp_cutoff, 0.8, rate);
    std::vector<float> filtered(n);
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) filtered[i] = lp.process(noise[i]);
    for (size_t i = 0; i < n; ++i) {
      double cycle = std::fmod(static_cast<double>(f0) * i / rate, 1.0);
      float gate = static_cast<float>(std::exp(-cycle * 6.0));
      out[i] += tone.rasp * 2.0f * filtered[i] * gate;
    }
  }

  // No two firings are quite alike: each cycle gets its own level, blended smoothly into
  // the next so the roughness has no edges. The loop holds whole cycles, so it closes.
  if (tone.roughness > 0.0f) {
    const int cycles = f0;  // per one-second loop
    std::vector<float> level(cycles);
    for (auto& l : level) l = 1.0f + tone.roughness * rng.bipolar();
    for (size_t i = 0; i < n; ++i) {
      double c = static_cast<double>(f0) * i / rate;
      int k = static_cast<int>(c) % cycles;
      double frac = c - std::floor(c);
      double blend = 0.5 - 0.5 * std::cos(pi * frac);
      out[i] *= static_cast<float>(level[k] * (1.0 - blend) + level[(k + 1) % cycles] * blend);
    }
  }

  // Slow wobble at whole hertz so it closes with the loop.
  if (tone.wobble > 0.0f)
    for (size_t i = 0; i < n; ++i)
      out[i] *= 1.0f - tone.wobble * 0.5f *
                           static_cast<float>(1.0 + std::sin(two_pi * 3.0 * i / rate) *
                                                        std::sin(two_pi * 1.0 * i / rate + 0.7));

  float peak = 0.0f;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  if (peak > 0.0f)
    for (auto& v : out) v *= 0.8f / peak;
  return out;
}

}  // namespace

ClipPtr make_motor_loop(const MotorTone& tone, int rate, std::string name) {
  // One second, made the first time a device needs it.
  return make_lazy_clip(static_cast<size_t>(rate), rate, 1, std::move(name),
                        [tone, rate] { return motor_samples(tone, rate); });
}

}  // namespace engine::synth
