// The game's short clips: the race opening, the finish jingle, the button and camera
// clicks, and the rain loop.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "audio/ClipRecipes.h"
#include "audio/MusicKit.h"
#include "engine/audio/synth_filter.h"

namespace clips::recipes {

namespace {
using namespace clips::kit;
using engine::synth::Biquad;
using engine::synth::decay_env;
using engine::synth::Rng;
using engine::synth::two_pi;
constexpr int kFxRate = 44100;
// The opening clip and the finish jingle play at the whole music volume, the songs at half
// of it: the songs are made about 6 dB louder (SongBook), these at this level.
constexpr float kClipRms = 0.075f;

// A clip whose length is known now and whose samples are made the first time something
// plays it on a device: `make` renders it, and it is fitted to `seconds` (a cut end fades).
engine::ClipPtr lazy_stereo(const char* name, int rate, double seconds, std::function<StereoBuffer()> make) {
  const auto frames = static_cast<size_t>(std::llround(seconds * rate));
  return engine::make_lazy_clip(frames, rate, 2, name, [make = std::move(make), frames] {
    StereoBuffer b = make();
    if (b.frames() > frames) {
      b.resize(frames);
      b.fade_edges(0.0, 0.005);
    }
    b.resize(frames);
    std::vector<float> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      pcm[2 * i] = b.left[i];
      pcm[2 * i + 1] = b.right[i];
    }
    return pcm;
  });
}

engine::ClipPtr lazy_mono(const char* name, int rate, double seconds, std::function<std::vector<float>()> make) {
  const auto frames = static_cast<size_t>(std::llround(seconds * rate));
  return engine::make_lazy_clip(frames, rate, 1, name, std::move(make));
}

}  // namespace

// The race opening, timed to the countdown: the race shows "5" when its scene starts,
// the next number every second from 0.5 s on, and "GO" at 4.5 s. A kick and a brass stab
// mark each number, a snare roll tightens under a rising noise, and the clip ends on the
// beat of "GO", where the race song comes in on its first downbeat, so the launch is
// carried by the music instead of a gap.
constexpr double kIntroBpm = 120.0;
constexpr double kIntroBeats = 9.0;  // 4.5 s: the "GO"

StereoBuffer race_intro_buffer() {
  const double bpm = kIntroBpm;
  const double beats = kIntroBeats;
  Sequence hits(kMusicRate, bpm, beats), chords(kMusicRate, bpm, beats);
  auto sn = sound::snare(), k = sound::kick(), t = sound::tom();
  // One hit per number: "5" at the start, then "4", "3", "2", "1" on beats 1, 3, 5, 7.
  for (double b : {0.0, 1.0, 3.0, 5.0, 7.0}) hits.drum(k, b, static_cast<float>(0.7 + 0.04 * b));
  // Roll: eighths, then sixteenths, then thirty-seconds, louder and louder, up to "GO".
  for (double b = 1.0; b < beats - 0.1;) {
    double step = b < 4.0 ? 0.5 : (b < 7.0 ? 0.25 : 0.125);
    hits.drum(sn, b, static_cast<float>(0.25 + 0.6 * b / beats));
    b += step;
  }
  for (int i = 0; i < 4; ++i) {
    auto tt = t;
    tt.tune = -4.0f + 3.0f * i;
    hits.drum(tt, 7.0 + 0.5 * i, 0.8f);
  }
  auto stab = sound::brass();
  stab.env = {0.01f, 0.3f, 0.4f, 0.3f};
  const std::vector<std::vector<double>> steps = {{50, 55, 57, 62}, {52, 55, 59, 64}, {53, 57, 60, 65},
                                                  {55, 59, 62, 67}, {57, 61, 64, 69}};
  const double at[] = {0.0, 1.0, 3.0, 5.0, 7.0};
  for (int i = 0; i < 5; ++i) chords.chord(stab, at[i], 0.8, steps[static_cast<size_t>(i)], 0.7f + 0.06f * i);
  auto swell = sound::brass();
  swell.env.attack = 1.8f;
  chords.chord(swell, 5.0, beats - 5.0, {45, 57, 61, 64}, 0.8f);  // A, leaning into the song
  StereoBuffer mix = mix_parts({{hits.render(false), 1.0f}, {chords.render(false), 1.0f}});

  // The riser: noise through a band rising from 300 Hz to 6 kHz, growing to "GO".
  const double riser_end = beats * 60.0 / bpm;
  Rng rng(4242);
  Biquad band;
  for (size_t i = 0; i < mix.frames() && i / double(mix.rate) < riser_end; ++i) {
    double tt = i / double(mix.rate);
    double x = tt / riser_end;
    if ((i & 31) == 0) band.set(Biquad::Type::bandpass, 300.0 * std::pow(20.0, x), 1.5, mix.rate);
    float v = band.process(rng.bipolar()) * static_cast<float>(0.5 * x * x);
    mix.left[i] += v;
    mix.right[i] += v;
  }
  engine::synth::ReverbSettings room;
  room.room = 0.6f;
  room.wet = 0.2f;
  engine::synth::reverb(mix, room, false, 1.0);
  // Its loudness matches the song's: the song plays at half the music volume (so it is
  // made twice as loud), this clip at the whole.
  mix.master(kClipRms, 0.95f, false);
  mix.resize(static_cast<size_t>(riser_end * mix.rate));
  mix.fade_edges(0.005, 0.01);
  return mix;
}

engine::ClipPtr race_intro() {
  return lazy_stereo("RaceIntro", kMusicRate, kIntroBeats * 60.0 / kIntroBpm, race_intro_buffer);
}

// The finish: a bright brass run up a C major chord and a held chord with a cymbal.
StereoBuffer finish_jingle_buffer() {
  const double bpm = 140;
  Sequence s(kMusicRate, bpm, 6.0);
  auto br = sound::brass();
  br.env = {0.01f, 0.2f, 0.8f, 0.3f};
  br.cutoff = 1400.0f;
  const double run[] = {60, 64, 67, 72, 76};
  for (int i = 0; i < 5; ++i) s.note(br, 0.25 * i, 0.22, run[i], 0.8f + 0.05f * i);
  s.chord(br, 1.5, 2.5, {60, 64, 67, 72, 79}, 1.0f);
  s.chord(sound::bell(), 1.5, 0.5, {84, 88, 91}, 0.7f, 0.05);
  s.note(sound::saw_bass(), 1.5, 2.5, 36, 1.0f);
  auto sn = sound::snare();
  for (int i = 0; i < 5; ++i) s.drum(sn, 0.25 * i, 0.4f + 0.1f * i);
  s.drum(sound::kick(), 1.5, 1.0f);
  s.drum(sound::crash(), 1.5, 1.0f);
  StereoBuffer mix = s.render(false);
  engine::synth::ReverbSettings room;
  room.room = 0.7f;
  room.wet = 0.25f;
  engine::synth::reverb(mix, room, false, 1.2);
  mix.master(kClipRms, 0.95f, false);
  mix.trim_tail();
  mix.fade_edges(0.003, 0.4);
  return mix;
}

engine::ClipPtr finish_jingle() { return lazy_stereo("FinishJingle", kMusicRate, 3.35, finish_jingle_buffer); }

// A button click: a short bright blip on a tiny noise tick, about 40 ms.
std::vector<float> click_samples() {
  const size_t n = static_cast<size_t>(0.04 * kFxRate);
  std::vector<float> out(n);
  Rng rng(99);
  Biquad hp;
  hp.set(Biquad::Type::highpass, 3000.0, 0.7, kFxRate);
  double phase = 0.0;
  for (size_t i = 0; i < n; ++i) {
    double t = i / double(kFxRate);
    phase += (2200.0 - 900.0 * t / 0.04) / kFxRate;
    float blip = static_cast<float>(std::sin(two_pi * phase)) * decay_env(t, 0.008, 0.0008);
    float tick = hp.process(rng.bipolar()) * decay_env(t, 0.0015, 0.0002);
    out[i] = 0.5f * blip + 0.35f * tick;
  }
  for (size_t i = 0; i < 64; ++i) out[n - 1 - i] *= i / 64.0f;
  return out;
}

engine::ClipPtr click() { return lazy_mono("Click", kFxRate, 0.04, click_samples); }

// The start's "GO": a bright horn, a fifth stacked on a high A with a touch of buzz, that
// swells in a few milliseconds and rings for half a second, so the launch is heard.
std::vector<float> start_horn_samples() {
  const size_t n = static_cast<size_t>(0.5 * kFxRate);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    double t = i / double(kFxRate);
    double swell = std::min(1.0, t / 0.006);
    double ring = std::exp(-t / 0.22);
    double tone = std::sin(two_pi * 880.0 * t) + 0.6 * std::sin(two_pi * 1320.0 * t) +
                  0.25 * std::sin(two_pi * 1760.0 * t) + 0.12 * std::sin(two_pi * 2640.0 * t);
    out[i] = static_cast<float>(0.3 * swell * ring * tone);
  }
  for (size_t i = 0; i < 256; ++i) out[n - 1 - i] *= i / 256.0f;
  return out;
}

engine::ClipPtr start_horn() { return lazy_mono("StartHorn", kFxRate, 0.5, start_horn_samples); }

// The camera button: a shutter, two quick mechanical clacks with a little body.
std::vector<float> camera_samples() {
  const size_t n = static_cast<size_t>(0.16 * kFxRate);
  std::vector<float> out(n);
  Rng rng(1234);
  Biquad bp1, bp2;
  bp1.set(Biquad::Type::bandpass, 4200.0, 1.2, kFxRate);
  bp2.set(Biquad::Type::bandpass, 2600.0, 1.0, kFxRate);
  for (size_t i = 0; i < n; ++i) {
    double t = i / double(kFxRate);
    float noise = rng.bipolar();
    float first = bp1.process(noise) * decay_env(t, 0.006, 0.0005);
    float second = bp2.process(noise) * decay_env(t - 0.075, 0.009, 0.0005);
    float body = static_cast<float>(std::sin(two_pi * 180.0 * t)) * decay_env(t, 0.012, 0.001) * 0.3f;
    out[i] = 1.6f * first + 1.3f * second + body;
  }
  for (size_t i = 0; i < 128; ++i) out[n - 1 - i] *= i / 128.0f;
  return out;
}

engine::ClipPtr camera_click() { return lazy_mono("CameraClick", kFxRate, 0.16, camera_samples); }

// Rain: a bed of filtered noise that breathes slowly, with drops pattering on top. The
// noise filters run round the loop before the kept pass and the drops wrap, so it loops
// without a seam.
StereoBuffer rain_buffer() {
  const int rate = kMusicRate;
  const double seconds = 8.0;
  const size_t n = static_cast<size_t>(seconds * rate);
  StereoBuffer out(rate, n);
  Rng rng(777);
  for (int ch = 0; ch < 2; ++ch) {
    std::vector<float> noise(n);
    for (auto& v : noise) v = rng.bipolar();
    Biquad lp, hp;
    lp.set(Biquad::Type::lowpass, 4500.0, 0.6, rate);
    hp.set(Biquad::Type::highpass, 350.0, 0.6, rate);
    auto& dst = ch == 0 ? out.left : out.right;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) dst[i] = hp.process(lp.process(noise[i]));
    for (size_t i = 0; i < n; ++i) {
      double t = i / double(rate);
      // Gusts at whole cycles per loop.
      double gust = 0.8 + 0.12 * std::sin(two_pi * t / seconds + ch) + 0.08 * std::sin(two_pi * 3.0 * t / seconds);
      dst[i] *= static_cast<float>(0.35 * gust);
    }
  }
  // Drops: short resonant ticks at random pitches and places, some near, most far.
  const int drops = 900;
  for (int d = 0; d < drops; ++d) {
    size_t at = static_cast<size_t>(rng.uniform() * n);
    double freq = 1800.0 + 3500.0 * rng.uniform();
    float level = 0.04f + 0.12f * rng.uniform() * rng.uniform();
    float pan = rng.bipolar() * 0.8f;
    size_t len = static_cast<size_t>(0.03 * rate);
    std::vector<float> drop(len);
    for (size_t i = 0; i < len; ++i) {
      double t = i / double(rate);
      drop[i] = static_cast<float>(std::sin(two_pi * freq * t * (1.0 - 2.0 * t))) * decay_env(t, 0.004, 0.0003);
    }
    out.mix_mono(drop, at, level, pan, true);
  }
  // A bed under the music, not over it.
  out.master(0.06f);
  return out;
}

engine::ClipPtr rain() { return lazy_stereo("Rain", kMusicRate, 8.0, rain_buffer); }

}  // namespace clips::recipes
