#include "engine/audio/synth_motor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/synth_core.h"
#include "engine/audio/synth_filter.h"

namespace engine::synth {

namespace {

// `n` samples of white noise through `filter`, run round the loop twice: the filter has
// settled when the kept pass begins, so the noise loops without a seam.
template <class Filter>
std::vector<float> looped_noise(size_t n, Rng& rng, Filter filter) {
  std::vector<float> noise(n), out(n);
  for (auto& v : noise) v = rng.bipolar();
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) out[i] = filter(noise[i]);
  return out;
}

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

  // Exhaust rasp: lowpassed noise gated by a pulse at each firing.
  if (tone.rasp > 0.0f) {
    Biquad lp;
    lp.set(Biquad::Type::lowpass, tone.rasp_cutoff, 0.8, rate);
    const std::vector<float> filtered = looped_noise(n, rng, [&lp](float x) { return lp.process(x); });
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

namespace engine::synth {

namespace {
size_t frames_of(double seconds, int rate) { return static_cast<size_t>(std::llround(seconds * rate)); }

void normalize(std::vector<float>& v, float peak_to) {
  float peak = 0.0f;
  for (float s : v) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0f)
    for (auto& s : v) s *= peak_to / peak;
}
}  // namespace

ClipPtr make_noise_loop(double seconds, int rate, double low_hz, double high_hz, unsigned seed, std::string name) {
  const size_t n = frames_of(seconds, rate);
  return make_lazy_clip(n, rate, 1, std::move(name), [=] {
    Rng rng(seed * 7919u + 3);
    Biquad lp, hp;
    lp.set(Biquad::Type::lowpass, high_hz, 0.7, rate);
    hp.set(Biquad::Type::highpass, low_hz, 0.7, rate);
    std::vector<float> out = looped_noise(n, rng, [&](float x) { return hp.process(lp.process(x)); });
    normalize(out, 0.8f);
    return out;
  });
}

ClipPtr make_pop_loop(double seconds, int rate, double per_second, double pop_hz, unsigned seed, std::string name) {
  const size_t n = frames_of(seconds, rate);
  return make_lazy_clip(n, rate, 1, std::move(name), [=] {
    Rng rng(seed * 104729u + 11);
    std::vector<float> out(n, 0.0f);
    const int pops = std::max(1, static_cast<int>(per_second * seconds));
    const size_t len = frames_of(0.025, rate);
    for (int p = 0; p < pops; ++p) {
      size_t at = static_cast<size_t>(rng.uniform() * n);
      double hz = pop_hz * (0.6 + 0.8 * rng.uniform());
      float level = 0.3f + 0.7f * rng.uniform();
      Biquad band;
      band.set(Biquad::Type::bandpass, hz, 2.0, rate);
      for (size_t i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / rate;
        float env = static_cast<float>(std::exp(-t / 0.004));
        out[(at + i) % n] += band.process(rng.bipolar()) * env * level * 4.0f;
      }
    }
    normalize(out, 0.8f);
    return out;
  });
}

ClipPtr make_squeal_loop(double seconds, int rate, double hz, unsigned seed, std::string name) {
  const size_t n = frames_of(seconds, rate);
  return make_lazy_clip(n, rate, 1, std::move(name), [=] {
    Rng rng(seed * 31u + 5);
    Biquad band;
    band.set(Biquad::Type::bandpass, hz * 2.5, 1.2, rate);
    const std::vector<float> h = looped_noise(n, rng, [&band](float x) { return band.process(x); });
    std::vector<float> out(n);
    // The tone wavers at whole cycles per loop, so it closes.
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / rate;
      double f = hz * (1.0 + 0.03 * std::sin(two_pi * 3.0 * t / seconds) + 0.015 * std::sin(two_pi * 7.0 * t / seconds));
      phase += f / rate;
      out[i] = 0.6f * sine01(phase) + 0.2f * sine01(phase * 2.0) + 0.5f * h[i];
    }
    // Whole cycles of the base tone do not fit exactly: blend the last 10 ms into the start.
    const size_t blend = std::min(n / 4, frames_of(0.01, rate));
    for (size_t i = 0; i < blend; ++i) {
      float w = static_cast<float>(i) / blend;
      out[n - blend + i] = out[n - blend + i] * (1.0f - w) + out[i] * w;
    }
    normalize(out, 0.8f);
    return out;
  });
}

ClipPtr make_thump_loop(int per_second, int rate, std::string name) {
  const size_t n = static_cast<size_t>(rate);  // one second of whole thumps
  return make_lazy_clip(n, rate, 1, std::move(name), [=] {
    std::vector<float> out(n, 0.0f);
    const int count = std::max(1, per_second);
    const size_t period = n / static_cast<size_t>(count);
    for (int k = 0; k < count; ++k) {
      for (size_t i = 0; i < period; ++i) {
        double t = static_cast<double>(i) / rate;
        float env = static_cast<float>(std::exp(-t / 0.012));
        out[static_cast<size_t>(k) * period + i] += static_cast<float>(std::sin(two_pi * 70.0 * t)) * env;
      }
    }
    normalize(out, 0.8f);
    return out;
  });
}

ClipPtr make_knock(double seconds, int rate, double body_hz, float crunch, unsigned seed, std::string name) {
  const size_t n = frames_of(seconds, rate);
  return make_lazy_clip(n, rate, 1, std::move(name), [=] {
    Rng rng(seed * 977u + 1);
    std::vector<float> out(n);
    Biquad lp;
    lp.set(Biquad::Type::lowpass, 3000.0, 0.7, rate);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / rate;
      phase += body_hz * (1.0 + 0.8 * std::exp(-t / 0.02)) / rate;
      float body = sine01(phase) * static_cast<float>(std::exp(-t / (seconds * 0.25)));
      float grit = lp.process(rng.bipolar()) * static_cast<float>(std::exp(-t / (seconds * 0.12)));
      out[i] = body + crunch * grit;
    }
    // No step at the end.
    const size_t fade = std::min(n, frames_of(0.005, rate));
    for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / fade;
    normalize(out, 0.8f);
    return out;
  });
}

}  // namespace engine::synth
