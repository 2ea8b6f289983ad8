/*
 * Renders one note or drum hit as mono samples. A drum ignores pitch and held time: its kind and
 * length setting fix how long it lasts. Other instruments build each sample from an oscillator or
 * FM pair plus optional layers, then pass it through filter, drive and envelope in that order.
 * Randomness comes from a generator seeded per call, so equal arguments give equal samples. Buffer
 * sizes come from the same length rules that the rendering follows.
 */
#include "engine/audio/synth_instrument.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth_filter.h"

namespace engine::synth {

namespace {

double drum_seconds(const Instrument& in) {
  switch (in.drum) {
    case Drum::kick: return 0.45 * in.length;
    case Drum::snare: return 0.32 * in.length;
    case Drum::hat: return 0.09 * in.length;
    case Drum::open_hat: return 0.42 * in.length;
    case Drum::clap: return 0.35 * in.length;
    case Drum::tom: return 0.5 * in.length;
    case Drum::crash: return 1.8 * in.length;
    case Drum::shaker: return 0.12 * in.length;
    case Drum::none: break;
  }
  return 0.0;
}

void render_drum(const Instrument& in, float velocity, int rate, uint64_t seed, float* out, size_t n) {
  const double len = drum_seconds(in);
  Rng rng(seed);
  const double tune = std::pow(2.0, in.tune / 12.0);
  Oscillator osc;
  Biquad bp, hp;
  const double r = rate;
  switch (in.drum) {
    case Drum::kick: {
      // A sine falling fast from a knock to the low thump, with a short click on top.
      double phase = 0.0;
      for (size_t i = 0; i < n; ++i) {
        double t = i / r;
        // Falls from 158 Hz towards 48 Hz at tune 0. The phase is summed step by step because the
        // pitch changes; frequency times time would bend it wrongly.
        double f = (48.0 + 110.0 * std::exp(-t / 0.035)) * tune;
        phase += f / r;
        float body = sine01(phase) * decay_env(t, 0.16 * in.length, 0.001);
        float click = rng.bipolar() * decay_env(t, 0.004, 0.0005) * 0.3f;
        // tanh keeps body and click together within -1 to 1 before velocity and gain.
        out[i] = std::tanh((body + click) * 1.4f);
      }
      break;
    }
    case Drum::snare: {
      bp.set(Biquad::Type::bandpass, 2200.0 * tune, 0.7, r);
      hp.set(Biquad::Type::highpass, 900.0, 0.7, r);
      double phase = 0.0;
      for (size_t i = 0; i < n; ++i) {
        double t = i / r;
        phase += (180.0 + 60.0 * std::exp(-t / 0.02)) * tune / r;
        // The tone's decay is fixed; the length setting stretches just the noise.
        float tone = sine01(phase) * decay_env(t, 0.05, 0.001);
        float n = hp.process(bp.process(rng.bipolar()) * 2.0f) * decay_env(t, 0.09 * in.length, 0.001);
        out[i] = 0.55f * tone + 0.9f * n;
      }
      break;
    }
    case Drum::hat:
    case Drum::open_hat:
    case Drum::shaker: {
      const bool shaker = in.drum == Drum::shaker;
      hp.set(Biquad::Type::highpass, (shaker ? 5000.0 : 7500.0) * tune, 0.8, r);
      bp.set(Biquad::Type::bandpass, (shaker ? 7000.0 : 10000.0) * tune, 0.6, r);
      const double tau = in.drum == Drum::open_hat ? 0.14 : (shaker ? 0.035 : 0.022);
      const double attack = shaker ? 0.015 : 0.0008;
      for (size_t i = 0; i < n; ++i) {
        double t = i / r;
        float n = rng.bipolar();
        // Both filters get the same noise sample, and the sum blends the wide highpassed hiss with
        // the band around the centre frequency.
        out[i] = (hp.process(n) * 0.7f + bp.process(n) * 0.6f) * decay_env(t, tau * in.length, attack);
      }
      break;
    }
    case Drum::clap: {
      bp.set(Biquad::Type::bandpass, 1300.0 * tune, 1.1, r);
      for (size_t i = 0; i < n; ++i) {
        double t = i / r;
        // Three quick slaps and then the room.
        float env = 0.0f;
        // The slaps start at 0, 11 and 22 ms. decay_env() is 0 before its start, so each enters in
        // turn, and taking the maximum keeps overlaps from adding up.
        for (int k = 0; k < 3; ++k) env = std::max(env, decay_env(t - k * 0.011, 0.006, 0.0005));
        env = std::max(env, decay_env(t - 0.033, 0.08 * in.length, 0.001) * 0.8f);
        out[i] = bp.process(rng.bipolar()) * env * 2.5f;
      }
      break;
    }
    case Drum::tom: {
      double phase = 0.0;
      for (size_t i = 0; i < n; ++i) {
        double t = i / r;
        phase += (110.0 + 60.0 * std::exp(-t / 0.05)) * tune / r;
        out[i] = sine01(phase) * decay_env(t, 0.14 * in.length, 0.001) +
                 rng.bipolar() * decay_env(t, 0.01, 0.0005) * 0.15f;
      }
      break;
    }
    case Drum::crash: {
      hp.set(Biquad::Type::highpass, 4000.0 * tune, 0.7, r);
      bp.set(Biquad::Type::bandpass, 6500.0 * tune, 0.5, r);
      for (size_t i = 0; i < n; ++i) {
        double t = i / r;
        float n = rng.bipolar();
        float env = decay_env(t, 0.5 * in.length, 0.002);
        // A last short fade so the tail ends on silence.
        double left = len - t;
        // With 25 ms left the level is halved.
        if (left < 0.05) env *= static_cast<float>(left / 0.05);
        out[i] = (hp.process(n) * 0.6f + bp.process(n) * 0.5f) * env;
      }
      break;
    }
    case Drum::none:
      break;
  }
  // Fade the last few milliseconds of every drum so no hit ends on a step.
  size_t fade = std::min(n, static_cast<size_t>(0.004 * r));
  // The last sample gets gain 0. The min above keeps a very short buffer from being indexed below
  // its start.
  for (size_t i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<float>(i) / fade;
  for (size_t i = 0; i < n; ++i) out[i] *= velocity * in.gain;
}

}  // namespace

double tail_seconds(const Instrument& in) {
  if (in.drum != Drum::none) return drum_seconds(in);
  return in.env.tail();
}

// The extra frame makes up for the cast rounding down. Held 0.5 s with release 0.15 s at 32000 Hz
// gives 20801 frames.
size_t note_frames(const Instrument& in, double held, int rate) {
  if (in.drum != Drum::none) return static_cast<size_t>(drum_seconds(in) * rate) + 1;
  return static_cast<size_t>((std::max(held, 0.0) + in.env.tail()) * rate) + 1;
}

std::vector<float> render_note(const Instrument& in, double freq, float velocity, double held,
                               int rate, uint64_t seed) {
  std::vector<float> out(note_frames(in, held, rate));
  render_note(in, freq, velocity, held, rate, seed, out.data(), out.size());
  return out;
}

// Overwrites n samples of out. For an instrument that is not a drum, an n below note_frames() cuts
// the release short, and a larger one ends in silence.
void render_note(const Instrument& in, double freq, float velocity, double held, int rate,
                 uint64_t seed, float* out, size_t n) {
  if (in.drum != Drum::none) {
    render_drum(in, velocity, rate, seed, out, n);
    return;
  }
  held = std::max(held, 0.0);
  // The draws follow a fixed order: two start phases, the main phase, then noise. A new draw in
  // between changes the sound of all seeds.
  Rng rng(seed);
  const double r = rate;
  // Start the oscillators at seeded phases so stacked notes do not all line up.
  Oscillator o1(rng.uniform()), o2(rng.uniform()), osub(0.0), fm(0.0);
  Biquad lp;
  // Semitones plus cents as a frequency ratio: interval 12 gives 2, and detune 100 alone gives
  // about 1.06.
  const double ratio2 = std::pow(2.0, (in.interval2 + in.detune2 / 100.0) / 12.0);
  // Scales the cutoff with pitch around 261.63 Hz. At key_track 1 a note an octave higher doubles
  // it; at 0 the cutoff stays put.
  const double track = std::pow(freq / 261.63, in.key_track);
  double fm_phase = 0.0, main_phase = rng.uniform();
  const bool use_fm = in.fm_index > 0.0f;
  // From 0.45 of the rate upwards Biquad clamps the cutoff, so without an envelope the filter is
  // skipped.
  const bool filtered = in.cutoff < r * 0.45 || in.cutoff_env > 0.0f;
  // Slow controls (vibrato, modulation index, filter sweep) move every 16 samples.
  double f = freq, index = in.fm_index;
  for (size_t i = 0; i < n; ++i) {
    const double t = i / r;
    const bool control = (i & 15) == 0;
    if (control && in.vibrato_cents > 0.0f && t > in.vibrato_delay) {
      // Vibrato deepens over 0.3 s after its delay, reaching half depth at 0.15 s, so the pitch
      // does not jump.
      double depth = std::min(1.0, (t - in.vibrato_delay) / 0.3) * in.vibrato_cents;
      f = freq * cents_ratio(depth * sine01(in.vibrato_rate * t));
    }
    float s;
    if (use_fm) {
      // The index falls over time, so the note starts bright and ends nearer a plain sine. The
      // lower bound avoids dividing by zero.
      if (control) index = in.fm_index * std::exp(-t / std::max(in.fm_decay, 0.01f));
      fm_phase += f * in.fm_ratio / r;
      main_phase += f / r;
      // The index is in radians while sine01() counts in cycles, hence the division by two_pi.
      s = sine01(main_phase + index * sine01(fm_phase) / two_pi);
    } else {
      s = o1.next(in.wave, f, r, rng, in.pulse_width);
    }
    if (in.mix2 > 0.0f) s += in.mix2 * o2.next(in.wave2, f * ratio2, r, rng, in.pulse_width);
    if (in.sub > 0.0f) s += in.sub * osub.next(Wave::sine, f * 0.5, r, rng);
    if (in.noise > 0.0f) s += in.noise * rng.bipolar();
    if (filtered) {
      // The first sample is a control step too, so the filter is set before it processes anything.
      if (control) {
        double c = in.cutoff * track + in.cutoff_env * std::exp(-t / std::max(in.cutoff_decay, 0.005f));
        lp.set(Biquad::Type::lowpass, c, in.resonance, r);
      }
      s = lp.process(s);
    }
    // At drive 1 quiet samples gain about 1.33 while an input of 1 comes out near 0.64.
    if (in.drive > 0.0f) s = std::tanh(s * (1.0f + in.drive)) / (1.0f + in.drive * 0.5f);
    // The envelope comes after the filter and drive, so the filter's ringing fades with the note
    // and the drive's tone does not depend on velocity.
    out[i] = s * in.env.level(t, held) * velocity * in.gain;
  }
}

}  // namespace engine::synth
