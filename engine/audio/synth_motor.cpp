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

std::vector<float> motor_samples(const MotorCharacter& m, int cycle_hz, float brightness, int rate) {
  const size_t n = static_cast<size_t>(rate);  // one second of whole cycles
  std::vector<float> out(n, 0.0f);
  const int cylinders = std::max(1, m.cylinders());
  cycle_hz = std::max(1, cycle_hz);
  brightness = std::clamp(brightness, 0.0f, 1.0f);
  Rng rng(m.seed * 2654435761u + static_cast<unsigned>(cycle_hz) * 97u + (brightness > 0.5f ? 13u : 1u));
  const double firing_hz = static_cast<double>(cycle_hz) * cylinders;
  const double interval = 1.0 / firing_hz;

  // Each cylinder has its own strength (no two burn quite alike) and its bank's level.
  std::vector<float> level(static_cast<size_t>(cylinders));
  for (int k = 0; k < cylinders; ++k) {
    const int cylinder = m.firing_order[static_cast<size_t>(k)];
    const bool near = m.near_bank.empty() ||
                      std::find(m.near_bank.begin(), m.near_bank.end(), cylinder) != m.near_bank.end();
    level[static_cast<size_t>(k)] = (near ? 1.0f : m.far_bank) * (1.0f + 0.5f * m.roughness * rng.bipolar());
  }

  // One firing's pulse: the pressure's thump (about a quarter of a firing interval long),
  // the pipe's ring and the rasp; brighter load rings and rasps more. Longer than an
  // interval: neighbouring pulses overlap, as in a real pipe.
  const double thump_s = interval * 0.28;
  const double ring_s = 0.004 + 0.5 * interval;
  const double length_s = std::min(0.06, 3.0 * interval + 0.01);
  const size_t len = static_cast<size_t>(length_s * rate);
  const float ring = m.ring * (0.35f + 0.65f * brightness);
  const float rasp = m.rasp * (0.3f + 0.7f * brightness);
  Biquad rasp_lp;
  rasp_lp.set(Biquad::Type::lowpass, 900.0 + 3500.0 * brightness, 0.7, rate);
  Biquad knock_band;  // a hard, metallic tick, not a hiss
  knock_band.set(Biquad::Type::bandpass, 2400.0, 1.4, rate);
  std::vector<float> pulse(len);

  const int firings = cycle_hz * cylinders;
  for (int f = 0; f < firings; ++f) {
    const size_t at = static_cast<size_t>(std::llround(f * interval * rate));
    const float strength = level[static_cast<size_t>(f % cylinders)] * (1.0f + 0.25f * m.roughness * rng.bipolar());
    const double ring_hz = m.exhaust_hz * (1.0 + 0.02 * rng.bipolar());
    for (size_t i = 0; i < len; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double x = t / thump_s;
      const double thump = x * std::exp(1.0 - x);  // rises and falls smoothly, peak 1
      const double pipe = std::exp(-t / ring_s) * std::sin(two_pi * ring_hz * t);
      const float noise = rasp_lp.process(rng.bipolar()) * static_cast<float>(std::exp(-t / (interval * 0.35)));
      float knock = 0.0f;
      if (m.knock > 0.0f && t < 0.004) knock = knock_band.process(rng.bipolar()) * static_cast<float>(std::exp(-t / 0.0008));
      pulse[i] = static_cast<float>(thump) + ring * static_cast<float>(pipe) + 2.0f * rasp * noise + 2.0f * m.knock * knock;
    }
    // The pipe smooths the pulse's end into the next.
    const size_t fade = len / 4;
    for (size_t i = 0; i < fade; ++i) pulse[len - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    for (size_t i = 0; i < len; ++i) out[(at + i) % n] += strength * pulse[i];
  }

  // No steady pressure: take the mean out, so the loop swings about zero.
  double mean = 0.0;
  for (float v : out) mean += v;
  mean /= static_cast<double>(n);
  for (auto& v : out) v -= static_cast<float>(mean);

  // Every engine at one loudness (by RMS), its peaks kept under full scale.
  double energy = 0.0;
  float peak = 0.0f;
  for (float v : out) {
    energy += double(v) * v;
    peak = std::max(peak, std::fabs(v));
  }
  const double rms = std::sqrt(energy / static_cast<double>(n));
  if (rms > 0.0) {
    float scale = static_cast<float>(0.22 / rms);
    if (peak * scale > 0.95f) scale = 0.95f / peak;
    for (auto& v : out) v *= scale;
  }
  return out;
}

}  // namespace

ClipPtr make_motor_loop(const MotorCharacter& character, int cycle_hz, float brightness, int rate, std::string name) {
  // One second, made the first time a device needs it.
  return make_lazy_clip(static_cast<size_t>(rate), rate, 1, std::move(name),
                        [character, cycle_hz, brightness, rate] {
                          return motor_samples(character, cycle_hz, brightness, rate);
                        });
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
    std::vector<float> noise(n), out(n);
    for (auto& v : noise) v = rng.bipolar();
    // The band's centre wanders and its level chatters at whole cycles per loop, so both
    // close with it; the filters run round twice so the kept pass has no start-up.
    const double t_len = seconds;
    auto centre = [&](size_t i) {
      const double t = static_cast<double>(i) / rate;
      return hz * (1.0 + 0.08 * std::sin(two_pi * 2.0 * t / t_len) + 0.05 * std::sin(two_pi * 5.0 * t / t_len + 1.3));
    };
    auto chatter = [&](size_t i) {
      const double t = static_cast<double>(i) / rate;
      const double c = 0.5 + 0.5 * std::sin(two_pi * 11.0 * t / t_len) * std::sin(two_pi * 17.0 * t / t_len + 0.4);
      return static_cast<float>(0.6 + 0.4 * c);
    };
    Biquad low1, low2, high;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        if (i % 32 == 0) {
          const double f = centre(i);
          low1.set(Biquad::Type::bandpass, f, 3.0, rate);
          low2.set(Biquad::Type::bandpass, f, 3.0, rate);
          high.set(Biquad::Type::bandpass, f * 2.1, 4.0, rate);
        }
        const float x = noise[i];
        out[i] = chatter(i) * (low2.process(low1.process(x)) * 2.5f + 0.45f * high.process(x));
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
    // Each ridge is the tread slapping the kerb: a burst of rubber noise round 1.3 kHz and the
    // wheel's ring at 640 Hz, over a little body at 330 Hz. A phone's speaker plays all of
    // it, and the drumming is heard in the bursts' rhythm, not in a bass tone it cannot
    // make. Pitched down for a slow car the parts stay above 100 Hz.
    Rng rng(0x6b657262u);
    Biquad band;
    band.set(Biquad::Type::bandpass, 1300.0, 0.9, rate);
    for (int k = 0; k < count; ++k) {
      const float strength = 0.85f + 0.15f * rng.uniform();  // no two ridges hit alike
      for (size_t i = 0; i < period; ++i) {
        const double t = static_cast<double>(i) / rate;
        const float slap = band.process(rng.bipolar()) * static_cast<float>(std::exp(-t / 0.006)) * 2.2f;
        const float ring = static_cast<float>(std::sin(two_pi * 640.0 * t) * std::exp(-t / 0.010)) * 0.55f;
        const float body = static_cast<float>(std::sin(two_pi * 330.0 * t) * std::exp(-t / 0.014)) * 0.25f;
        out[static_cast<size_t>(k) * period + i] += strength * (slap + ring + body);
      }
    }
    normalize(out, 0.8f);
    return out;
  });
}

ClipPtr make_whistle_loop(int hz, int rate, unsigned seed, std::string name) {
  const size_t n = static_cast<size_t>(rate);  // one second
  return make_lazy_clip(n, rate, 1, std::move(name), [=] {
    Rng rng(seed * 6007u + 5);
    Biquad air;
    air.set(Biquad::Type::bandpass, hz, 6.0, rate);
    std::vector<float> breath = looped_noise(n, rng, [&](float x) { return air.process(x); });
    std::vector<float> out(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / rate;
      // Whole numbers of wobbles a second keep the loop closed; the phase's drift sums to
      // nothing over the loop.
      const double f = hz * (1.0 + 0.004 * std::sin(two_pi * 3.0 * t) + 0.002 * std::sin(two_pi * 7.0 * t + 1.1));
      phase += f / rate;
      out[i] = static_cast<float>(std::sin(two_pi * phase) + 0.15 * std::sin(two_pi * 2.0 * phase)) +
               1.5f * breath[i];
    }
    normalize(out, 0.8f);
    return out;
  });
}

ClipPtr make_hiss(double seconds, int rate, double low_hz, double high_hz, unsigned seed, std::string name) {
  const size_t n = frames_of(seconds, rate);
  return make_lazy_clip(n, rate, 1, std::move(name), [=] {
    Rng rng(seed * 3571u + 9);
    Biquad lp, hp;
    lp.set(Biquad::Type::lowpass, high_hz, 0.7, rate);
    hp.set(Biquad::Type::highpass, low_hz, 0.7, rate);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double env = std::min(1.0, t / 0.008) * std::exp(-t / (seconds * 0.3));
      out[i] = hp.process(lp.process(rng.bipolar())) * static_cast<float>(env);
    }
    const size_t fade = std::min(n, frames_of(0.01, rate));
    for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / fade;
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

ClipPtr make_impact(double seconds, int rate, double body_hz, unsigned seed, std::string name) {
  const size_t n = frames_of(seconds, rate);
  return make_lazy_clip(n, rate, 1, std::move(name), [=] {
    Rng rng(seed * 977u + 7);
    std::vector<float> out(n, 0.0f);
    // Panel modes: inharmonic ratios, the higher ones dying faster.
    const double ratios[] = {1.0, 1.47, 2.09, 2.76, 3.9, 5.3};
    for (size_t m = 0; m < std::size(ratios); ++m) {
      const double f = body_hz * ratios[m] * (1.0 + 0.03 * rng.bipolar());
      const double decay = seconds * 0.22 / (1.0 + 0.5 * static_cast<double>(m));
      const double level = 1.0 / (1.0 + 0.35 * static_cast<double>(m));
      const double phase = rng.uniform();
      for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        out[i] += static_cast<float>(level * std::exp(-t / decay) * std::sin(two_pi * (f * t + phase)));
      }
    }
    // The crunch: noise from a few hundred hertz up, in bursts as parts give way.
    Biquad hp, lp;
    hp.set(Biquad::Type::highpass, body_hz * 1.2, 0.7, rate);
    lp.set(Biquad::Type::lowpass, 5000.0, 0.7, rate);
    const double bursts[] = {0.0, 0.03 + 0.02 * rng.uniform(), 0.08 + 0.04 * rng.uniform()};
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / rate;
      double env = 0.0;
      for (size_t b = 0; b < std::size(bursts); ++b)
        if (t >= bursts[b]) env += std::exp(-(t - bursts[b]) / (0.02 + 0.03 * static_cast<double>(b))) / (1.0 + static_cast<double>(b));
      out[i] += 1.3f * static_cast<float>(env) * lp.process(hp.process(rng.bipolar()));
    }
    // A short thump under it: the weight of the car, felt more than heard.
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / rate;
      out[i] += static_cast<float>(0.35 * std::exp(-t / 0.025) * std::sin(two_pi * 85.0 * t));
    }
    const size_t fade = std::min(n, frames_of(0.005, rate));
    for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / fade;
    normalize(out, 0.8f);
    return out;
  });
}

}  // namespace engine::synth
