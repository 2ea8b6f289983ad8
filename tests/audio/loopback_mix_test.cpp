// What the loopback device renders: exactly the frame's share of samples, at the levels and
// pitches the players ask for. The mix is captured into memory and measured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "tests/audio/loudness_measure.h"
#include "tests/audio/signal_measure.h"

using namespace engine;

namespace {

// A sine with a peak of 0.5 and so an rms of about 0.354, the same in every channel. One second of
// 440 or 300 Hz holds whole cycles, so it loops without a click.
ClipPtr tone(float seconds, float hz, int rate = 44100, int channels = 1) {
  std::vector<float> s(static_cast<size_t>(seconds * rate) * channels);
  for (size_t i = 0; i < s.size() / channels; ++i)
    for (int c = 0; c < channels; ++c) s[i * channels + c] = 0.5f * std::sin(6.2831853f * hz * i / rate);
  return make_clip(std::move(s), rate, channels, "tone");
}

// The audio system is declared after the engine it attaches to and so is destroyed before it.
// Capture is on from the start, so sample positions count from the first frame run.
struct Rig {
  Engine e;
  AudioSystem audio;
  Rig() {
    audio.attach(e);
    audio.set_capture(true);
  }
  SoundPlayer& play(ClipPtr clip, float volume = 1.0f, float pitch = 1.0f) {
    auto& p = e.world.create("speaker").add<SoundPlayer>();
    p.clip = std::move(clip);
    // Looping keeps the tone sounding however many frames a test runs.
    p.loop = true;
    p.volume = volume;
    p.pitch = pitch;
    p.play();
    return p;
  }
  void run(int frames, double dt = 1.0 / 60.0) {
    for (int i = 0; i < frames; ++i) e.run_frame(dt);
  }
  // The left channel from `from_seconds` on (after gain ramps have settled).
  std::vector<float> left(double from_seconds = 0.2) const {
    // At 44100 Hz the default skips 8820 frames.
    return audio_test::channel(audio.captured(), 2, 0, static_cast<size_t>(from_seconds * audio.sample_rate()));
  }
};

}  // namespace

TEST(LoopbackRendering, RendersRateTimesGameTimeExactly) {
  struct Case {
    double dt;
    int frames;
    float time_rate;
    size_t expected;
  };
  // The expected count is frames x dt x time_rate x 44100: 45 frames of 1/30 s are 1.5 s, or
  // 66150. At 144 frames a second each one needs 306.25 samples, and dropping the quarter would
  // lose 36 over the second.
  const Case cases[] = {
      {1.0 / 60.0, 60, 1.0f, 44100},
      {1.0 / 30.0, 45, 1.0f, 66150},
      {1.0 / 144.0, 144, 1.0f, 44100},  // fractional samples per frame carry over
      {1.0 / 60.0, 120, 0.5f, 44100},   // slow motion renders less
      {1.0 / 60.0, 60, 0.0f, 0},        // paused game time renders nothing
  };
  for (const Case& c : cases) {
    // A fresh rig for each case, since the capture keeps growing.
    Rig rig;
    rig.e.clock.set_time_rate(c.time_rate);
    rig.run(c.frames, c.dt);
    size_t frames = rig.audio.captured().size() / 2;
    // One frame of slack leaves room for a fraction not yet rendered.
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(c.expected), 1.0)
        << "dt " << c.dt << " x " << c.frames << " at rate " << c.time_rate;
  }
}

TEST(LoopbackRendering, LevelFollowsVolumeAndMasterVolume) {
  struct Case {
    float volume;
    float master;
  };
  const Case cases[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {0.25f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}};
  double full = 0.0;
  for (const Case& c : cases) {
    Rig rig;
    rig.audio.set_master_volume(c.master);
    rig.play(tone(1.0f, 440.0f), c.volume);
    rig.run(30);
    double level = audio_test::rms(rig.left());
    // The first case sets the reference, so it has to stay the one with volume and master at 1.
    if (full == 0.0) full = level;
    ASSERT_GT(full, 0.05) << "a tone at full volume is clearly heard";
    EXPECT_NEAR(level / full, c.volume * c.master, 0.03) << "volume " << c.volume << " master " << c.master;
  }
}

TEST(LoopbackRendering, SilenceWhenNothingPlaysOrVolumeIsZero) {
  Rig rig;
  rig.run(20);
  EXPECT_EQ(audio_test::peak(rig.left(0.0)), 0.0);
  rig.play(tone(1.0f, 440.0f), 0.0f);
  rig.run(20);
  // The player starts a third of a second in, after the 0.2 s skipped here, so its very first
  // samples are checked as well.
  EXPECT_LT(audio_test::peak(rig.left(0.2)), 1e-4);
}

TEST(LoopbackRendering, PitchAndClipRateSetTheHeardFrequency) {
  struct Case {
    float hz;
    int clip_rate;
    float pitch;
    double heard;
  };
  const Case cases[] = {
      {440.0f, 44100, 1.0f, 440.0},
      {440.0f, 44100, 2.0f, 880.0},
      {440.0f, 22050, 1.0f, 440.0},  // resampled to the output rate
      {300.0f, 32000, 0.5f, 150.0},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.play(tone(1.0f, c.hz, c.clip_rate), 1.0f, c.pitch);
    rig.run(30);
    double zcr = audio_test::zero_crossing_rate(rig.left(), rig.audio.sample_rate());
    // A sine changes sign twice a cycle: 440 Hz at pitch 2 gives 1760 crossings a second, halved
    // to 880.
    EXPECT_NEAR(zcr / 2.0, c.heard, c.heard * 0.02) << c.hz << " Hz at pitch " << c.pitch;
  }
}

TEST(LoopbackRendering, StereoClipsKeepTheirSidesAndMonoIsCentred) {
  Rig rig;
  std::vector<float> s(44100 * 2);
  // Only the even samples are written; the right side stays at zero.
  for (size_t i = 0; i < 44100; ++i) s[2 * i] = 0.5f * std::sin(6.2831853f * 440.0f * i / 44100);
  rig.play(make_clip(std::move(s), 44100, 2));
  rig.run(30);
  // 9000 frames are about 0.2 s, past the gain ramps.
  auto l = audio_test::channel(rig.audio.captured(), 2, 0, 9000);
  auto r = audio_test::channel(rig.audio.captured(), 2, 1, 9000);
  EXPECT_GT(audio_test::rms(l), 0.2);
  EXPECT_LT(audio_test::rms(r), 1e-3) << "a left-only stereo clip stays on the left";

  Rig mono;
  mono.play(tone(1.0f, 440.0f));
  mono.run(30);
  auto ml = audio_test::channel(mono.audio.captured(), 2, 0, 9000);
  auto mr = audio_test::channel(mono.audio.captured(), 2, 1, 9000);
  EXPECT_NEAR(audio_test::rms(ml), audio_test::rms(mr), 1e-3);
}

// The master limiter at the end of the mix: under its threshold the sound passes as it
// was, only later by the look-ahead; loud sounds stacked up and pushed by the make-up gain
// come out with their true peak (between the samples too) under the ceiling, without
// losing their loudness to a clip.
TEST(MasterLimiter, PassesQuietSoundAndHoldsLoudOnesUnderTheCeiling) {
  struct Case {
    const char* what;
    float gain_db;
    int voices;
    float volume;
  };
  const Case cases[] = {{"one quiet tone", 0.0f, 1, 0.5f},
                        {"three tones, full volume, +12 dB", 12.0f, 3, 1.0f},
                        {"six tones, full volume, +18 dB", 18.0f, 6, 1.0f}};
  for (const Case& c : cases) {
    AudioSystem::Options o;
    o.force_loopback = true;
    o.master.gain_db = c.gain_db;
    Engine e;
    AudioSystem audio(o);
    audio.attach(e);
    audio.set_capture(true);
    for (int v = 0; v < c.voices; ++v) {
      auto& p = e.world.create("speaker").add<SoundPlayer>();
      p.clip = tone(1.0f, 997.0f + 311.0f * v);  // tones that beat against each other
      p.loop = true;
      p.volume = c.volume;
      p.play();
    }
    for (int i = 0; i < 120; ++i) e.run_frame(1.0 / 60.0);
    const auto& mix = audio.captured();
    const std::vector<float> settled(mix.begin() + 2 * 8820, mix.end());
    const double peak = audio_test::true_peak_dbfs(settled, 2);
    const double level = audio_test::rms(audio_test::channel(settled, 2, 0));
    std::printf("%s: true peak %.2f dBFS, rms %.3f, deepest cut %.1f dB\n", c.what, peak, level,
                audio.limiter()->deepest_reduction_db());
    EXPECT_LT(peak, -1.0) << c.what;
    if (c.gain_db == 0.0f) {
      EXPECT_NEAR(level, std::pow(10.0, peak / 20.0) / std::sqrt(2.0), 0.002) << "the tone is still a clean sine";
      EXPECT_EQ(audio.limiter()->deepest_reduction_db(), 0.0f);
    } else {
      EXPECT_GT(level, 0.2) << c.what << ": limited, not silenced";
      EXPECT_LT(audio.limiter()->deepest_reduction_db(), -3.0f) << c.what;
    }
  }
}

// On a sound card the card's own mixer has the last word: the make-up gain goes on as the
// listener's gain only where the device says its limiter is on, so a louder mix is never
// a clipped one (the browser's output has no limiter, and there the mix stays as it was).
TEST(MasterLimiter, OnASoundCardTheMakeUpNeedsTheCardsOwnLimiter) {
  AudioSystem::Options o;
  o.headless = false;
  o.master.gain_db = 6.0f;
  AudioSystem audio(o);
  if (audio.mode() != AudioSystem::Mode::device) GTEST_SKIP() << "no sound device, not even OpenAL's null one";
  std::printf("sound card's own limiter: %s\n", audio.device_limits() ? "on" : "off");
  const float make_up = std::pow(10.0f, 6.0f / 20.0f);
  EXPECT_NEAR(audio.output_gain(), audio.device_limits() ? make_up : 1.0f, 1e-4f);
  audio.set_master_volume(0.5f);
  EXPECT_NEAR(audio.output_gain(), 0.5f * (audio.device_limits() ? make_up : 1.0f), 1e-4f);
  audio.set_mix_gain_db(0.0f);
  EXPECT_NEAR(audio.output_gain(), 0.5f, 1e-4f);
  EXPECT_EQ(audio.limiter(), nullptr) << "the card mixes: there is nothing of ours to limit";
}
