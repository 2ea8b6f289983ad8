// Sound players on objects, on every kind of output: the loopback device, the null mode,
// and no audio service at all. The same game logic must see the same playing state and
// position on each.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "signal_measure.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

ClipPtr tone(float seconds, float hz = 440.0f, int rate = 44100) {
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * hz * i / rate);
  return make_clip(std::move(s), rate, 1, "tone");
}

// loopback_queue: the loopback device with streamed voices queueing buffers, as on a sound
// stack that cannot map them.
enum class Output { loopback, loopback_queue, null, none };

// The names end up in the test names, where googletest accepts letters, digits and underscores and
// wants each one different.
const char* name_of(Output o) {
  switch (o) {
    case Output::loopback: return "loopback";
    case Output::loopback_queue: return "loopback_queue";
    case Output::null: return "null";
    case Output::none: return "none";
  }
  return "?";
}

// Runs each test once per output. SetUp builds the output, player() puts a player on an object of
// its own and run_seconds() moves game time; playing state and position have to come out the same
// whether the sound is mixed or not.
class SoundPlayerOn : public ::testing::TestWithParam<Output> {
 protected:
  void SetUp() override {
    // For Output::none audio stays null and the engine has no audio service, so tests check the
    // pointer before use.
    if (GetParam() != Output::none) {
      AudioSystem::Options o;
      o.force_null = GetParam() == Output::null;
      o.map_buffers = GetParam() != Output::loopback_queue;
      audio = std::make_unique<AudioSystem>(o);
      audio->attach(e);
      // A system that fell back to another mode would let the tests pass on the wrong output.
      ASSERT_EQ(audio->mode(), GetParam() == Output::null ? AudioSystem::Mode::null
                                                          : AudioSystem::Mode::loopback);
      if (GetParam() == Output::loopback_queue) {
        ASSERT_FALSE(audio->maps_buffers());
      }
    }
  }
  void TearDown() override {
    // The audio system goes before the engine, as in the program.
    audio.reset();
  }
  void run_seconds(double s) {
    // Rounded, because a quotient such as 0.3 / kFrame may land just under 18 and a cast would
    // then lose a frame.
    int n = static_cast<int>(std::lround(s / kFrame));
    for (int i = 0; i < n; ++i) e.run_frame(kFrame);
  }
  // Outputs that mix, where a streamed voice's blocks are made because they are heard.
  bool heard() const { return GetParam() == Output::loopback || GetParam() == Output::loopback_queue; }
  SoundPlayer& player(ClipPtr clip, bool loop = false) {
    auto& p = e.world.create("speaker").add<SoundPlayer>();
    p.clip = std::move(clip);
    p.loop = loop;
    // Gets the new component through its start now, so a test can use it before the first frame.
    e.world.initialize_pending();
    return p;
  }

  Engine e;
  std::unique_ptr<AudioSystem> audio;
};

}  // namespace

TEST_P(SoundPlayerOn, OneShotPlaysItsLengthThenStops) {
  SoundPlayer& p = player(tone(0.5f));
  EXPECT_FALSE(p.is_playing());
  p.play();
  EXPECT_TRUE(p.is_playing());
  run_seconds(0.25);
  EXPECT_TRUE(p.is_playing());
  EXPECT_NEAR(p.time(), 0.25f, 0.02f);
  run_seconds(0.3);
  EXPECT_FALSE(p.is_playing());
  EXPECT_FLOAT_EQ(p.time(), 0.0f) << "a finished one-shot rewinds";
}

TEST_P(SoundPlayerOn, PauseHoldsThePositionAndPlayContinuesFromIt) {
  SoundPlayer& p = player(tone(1.0f));
  p.play();
  run_seconds(0.4);
  p.pause();
  EXPECT_FALSE(p.is_playing());
  EXPECT_TRUE(p.is_paused());
  float held = p.time();
  run_seconds(0.5);
  EXPECT_FLOAT_EQ(p.time(), held) << "paused players stand still";
  p.play();
  EXPECT_NEAR(p.time(), held, 1e-3f) << "play after pause resumes, it does not restart";
  // 0.4 s before the pause and 0.5 s after it make 0.9; had the pause counted, the clip would be
  // over by now.
  run_seconds(0.5);
  EXPECT_TRUE(p.is_playing());
  EXPECT_NEAR(p.time(), 0.9f, 0.03f);
  run_seconds(0.2);
  EXPECT_FALSE(p.is_playing()) << "the clip ends after its remaining length";
}

TEST_P(SoundPlayerOn, PlayWhilePlayingRestartsAndStopRewinds) {
  SoundPlayer& p = player(tone(1.0f));
  p.play();
  run_seconds(0.5);
  // No pause came before, so this play() goes back to the start instead of resuming.
  p.play();
  EXPECT_LT(p.time(), 0.02f) << "replaying starts the clip again";
  run_seconds(0.2);
  p.stop();
  EXPECT_FALSE(p.is_playing());
  EXPECT_FALSE(p.is_paused());
  EXPECT_FLOAT_EQ(p.time(), 0.0f);
  p.pause();
  EXPECT_FALSE(p.is_paused()) << "a stopped player cannot be paused";
}

TEST_P(SoundPlayerOn, SetTimeWhileStoppedStartsThereAndIsClamped) {
  SoundPlayer& p = player(tone(1.0f));
  // The position set while stopped is kept for the next play(), which starts there and not at 0.
  p.set_time(0.6f);
  p.play();
  EXPECT_NEAR(p.time(), 0.6f, 0.01f);
  run_seconds(0.2);
  EXPECT_NEAR(p.time(), 0.8f, 0.03f);
  p.set_time(5.0f);
  EXPECT_LE(p.time(), 1.0f) << "never past the clip";
}

TEST_P(SoundPlayerOn, LoopingPlayerWrapsRoundItsClip) {
  SoundPlayer& p = player(tone(0.3f), true);
  p.play();
  run_seconds(1.0);
  EXPECT_TRUE(p.is_playing());
  // Three rounds of 0.3 s fit into 1 s and leave 0.1.
  EXPECT_NEAR(p.time(), std::fmod(1.0f, 0.3f), 0.03f);
}

TEST_P(SoundPlayerOn, TimeRateZeroHoldsEveryPlayer) {
  // Players follow game time: a paused game holds the music where it is.
  SoundPlayer& p = player(tone(1.0f));
  p.play();
  run_seconds(0.3);
  float at = p.time();
  e.clock.set_time_rate(0.0f);
  // The frames still run, but at rate 0 they add no game time; the player counts as playing, not
  // paused.
  run_seconds(1.0);
  EXPECT_TRUE(p.is_playing());
  EXPECT_NEAR(p.time(), at, 1e-3f);
  e.clock.set_time_rate(1.0f);
  run_seconds(0.3);
  EXPECT_NEAR(p.time(), at + 0.3f, 0.03f);
}

TEST_P(SoundPlayerOn, PlayOnAwakeStartsWithTheScene) {
  // Adds its player from on_start(), so in the middle of the pass that starts new components. The
  // clip and play_on_awake are set after add(), so the player must not read them before that.
  struct MakesItsPlayer : Component {
    ClipPtr clip;
    SoundPlayer* made = nullptr;
    void on_start() override {
      made = &object().add<SoundPlayer>();
      made->clip = clip;
      made->play_on_awake = true;
    }
  };
  auto& maker = e.world.create("maker").add<MakesItsPlayer>();
  maker.clip = tone(1.0f);
  // One pass and no frame: the player made during it has to be started by it too.
  e.world.initialize_pending();
  ASSERT_NE(maker.made, nullptr);
  EXPECT_TRUE(maker.made->is_playing()) << "a player added at scene start starts in the same pass";
}

TEST_P(SoundPlayerOn, NothingToPlayIsNotAnError) {
  SoundPlayer& p = player(nullptr);
  p.play();
  EXPECT_FALSE(p.is_playing());
  p.clip = make_clip({}, 44100, 1);
  p.play();
  EXPECT_FALSE(p.is_playing());
  p.volume = NAN;
  p.pitch = -3.0f;
  p.clip = tone(0.2f);
  p.play();
  run_seconds(0.1);
  EXPECT_TRUE(p.is_playing()) << "bad volume and pitch are clamped, not fatal";
}

TEST_P(SoundPlayerOn, PitchSpeedsThePositionUp) {
  SoundPlayer& p = player(tone(2.0f));
  p.pitch = 2.0f;
  p.play();
  run_seconds(0.5);
  EXPECT_NEAR(p.time(), 1.0f, 0.04f);
}

TEST_P(SoundPlayerOn, PlayerGoesWithItsObject) {
  GameObject& o = e.world.create("speaker");
  auto& p = o.add<SoundPlayer>();
  p.clip = tone(1.0f);
  p.play();
  size_t voices = audio ? audio->voice_count() : 0;
  // Ends the life of p as well; from here on only the voice count is looked at.
  e.world.destroy(o);
  run_seconds(0.1);
  if (audio) {
    EXPECT_EQ(audio->voice_count(), voices - 1);
  }
}

// The queueing output is left to the streamed tests below, as queueing concerns streamed voices
// and these clips are plain.
INSTANTIATE_TEST_SUITE_P(Outputs, SoundPlayerOn,
                         ::testing::Values(Output::loopback, Output::null, Output::none),
                         [](const auto& info) { return std::string(name_of(info.param)); });

TEST(AudioSystemLifetime, PlayersOutliveTheAudioSystem) {
  Engine e;
  auto audio = std::make_unique<AudioSystem>();
  audio->attach(e);
  auto& p = e.world.create("speaker").add<SoundPlayer>();
  p.clip = tone(1.0f);
  p.play();
  // 12 frames are 0.2 s and the 6 later ones make it 0.3 s, so the 1 s clip cannot end by itself
  // here.
  for (int i = 0; i < 12; ++i) e.run_frame(kFrame);
  float before = p.time();
  // Destroyed while the player is still using it: the system has to take itself out of the
  // engine's services and leave the player able to go on without it.
  audio.reset();
  EXPECT_EQ(e.services.get<AudioSystem>(), nullptr);
  EXPECT_TRUE(p.is_playing()) << "the player keeps its state without the device";
  EXPECT_NEAR(p.time(), before, 1e-3f);
  for (int i = 0; i < 6; ++i) e.run_frame(kFrame);
  EXPECT_GT(p.time(), before) << "and goes on tracking its position";
}

TEST(AudioSystemLifetime, ClipBuffersAreUploadedOnceAndFreedWhenUnused) {
  Engine e;
  AudioSystem audio;
  audio.attach(e);
  ClipPtr shared = tone(0.2f);
  for (int i = 0; i < 3; ++i) {
    auto& p = e.world.create("speaker").add<SoundPlayer>();
    p.clip = shared;
    p.play();
  }
  // The buffer goes with the clip, not with the player, so three players share one.
  EXPECT_EQ(audio.buffer_count(), 1u);
  // The order matters: the players' hold on the clip and the test's own must both be gone before
  // free_unused_assets(), or the clip still counts as used.
  e.world.clear();
  shared.reset();
  e.free_unused_assets();
  EXPECT_EQ(audio.buffer_count(), 0u);
}

TEST(AudioSystemModes, HeadlessNeverTouchesASoundCardAndForcedNullHasNoRate) {
  AudioSystem loop;
  EXPECT_EQ(loop.mode(), AudioSystem::Mode::loopback);
  EXPECT_EQ(loop.sample_rate(), 44100);
  AudioSystem::Options o;
  o.force_null = true;
  AudioSystem null(o);
  EXPECT_EQ(null.mode(), AudioSystem::Mode::null);
  EXPECT_EQ(null.sample_rate(), 0);
  null.advance(1.0);  // nothing to render, nothing to fail
  EXPECT_TRUE(null.captured().empty());
}

TEST(AudioSystemModes, WindowedRunOpensARealTimeDeviceWhenThereIsOne) {
  // Under the tests the device is OpenAL Soft's null output (ALSOFT_DRIVERS=null); on a
  // machine with no usable device at all the system falls back to the loopback device.
  AudioSystem::Options o;
  o.headless = false;
  AudioSystem audio(o);
  ASSERT_NE(audio.mode(), AudioSystem::Mode::null);
  EXPECT_GT(audio.sample_rate(), 0);
  Engine e;
  audio.attach(e);
  auto& p = e.world.create("speaker").add<SoundPlayer>();
  // Five seconds of a constant level, long enough not to run out between the checks on a device
  // that plays in real time.
  p.clip = make_clip(std::vector<float>(44100 * 5, 0.1f), 44100, 1);
  p.play();
  EXPECT_TRUE(p.is_playing());
  p.pause();
  EXPECT_TRUE(p.is_paused());
  p.stop();
  EXPECT_FALSE(p.is_playing());
  // The engine is declared after the audio system here and is destroyed first; clearing the world
  // removes the player while both are still there.
  e.world.clear();
}

TEST(AudioSystemLifetime, EngineMayGoFirst) {
  AudioSystem audio;
  {
    Engine e;
    audio.attach(e);
    auto& p = e.world.create("speaker").add<SoundPlayer>();
    p.clip = make_clip(std::vector<float>(4410, 0.1f), 44100, 1);
    p.play();
    e.run_frame(1.0 / 60.0);
    EXPECT_EQ(audio.voice_count(), 1u);
  }
  EXPECT_EQ(audio.voice_count(), 0u) << "the engine's players went with it";
  audio.advance(0.1);
  audio.detach();  // the engine is gone: nothing to unregister from
}

// --- streamed clips -------------------------------------------------------------------

namespace {

// A sine written block by block, counting what it was asked to write.
struct CountingSine : AudioStream {
  // The count is shared with the test because the factory hands the stream over as a unique_ptr,
  // and the test has no hold on it or on how long it lives.
  explicit CountingSine(std::shared_ptr<size_t> made) : made_(std::move(made)) {}
  void render(float* out, size_t frames) override {
    for (size_t i = 0; i < frames; ++i) {
      // The phase comes from the position since the start, not from i alone, so each block goes on
      // where the last one ended.
      float v = 0.4f * std::sin(6.2831853f * 330.0f * static_cast<float>(position_ + static_cast<int64_t>(i)) / 32000.0f);
      out[2 * i] = out[2 * i + 1] = v;
    }
    // Must grow by exactly the frames written, or the next block would repeat or skip part of the
    // sine.
    position_ += static_cast<int64_t>(frames);
    *made_ += frames;
  }
  std::shared_ptr<size_t> made_;
};

// Each stream the factory makes adds to the same count. A length of 1 s holds 330 whole cycles, so
// the loop has no step at its seam.
ClipPtr counting_stream(float seconds, std::shared_ptr<size_t> made) {
  return make_stream_clip(static_cast<size_t>(seconds * 32000), 32000, 2, "sine",
                          [made] { return std::make_unique<CountingSine>(made); });
}

using StreamedPlayerOn = SoundPlayerOn;

}  // namespace

TEST_P(StreamedPlayerOn, KeepsItsStateAndTimeAndRendersOnlyWhenHeard) {
  auto made = std::make_shared<size_t>(0);
  SoundPlayer& loop = player(counting_stream(1.0f, made), true);
  loop.play();
  run_seconds(2.5);
  EXPECT_TRUE(loop.is_playing());
  EXPECT_NEAR(loop.time(), 0.5f, 0.05f) << name_of(GetParam()) << ": a loop's time runs round its length";
  loop.pause();
  run_seconds(1.0);
  EXPECT_TRUE(loop.is_paused());
  EXPECT_NEAR(loop.time(), 0.5f, 0.05f) << "paused, time stands still";
  loop.play();
  run_seconds(0.25);
  EXPECT_NEAR(loop.time(), 0.75f, 0.05f) << "it goes on where it paused";
  if (heard()) {
    // Heard: made as it plays, a few blocks ahead and no more.
    EXPECT_GT(*made, static_cast<size_t>(2.7 * 32000));
    // 2.5 s and 0.25 s were played, together 88000 frames; the pause adds nothing. Up to four
    // blocks may be made ahead.
    EXPECT_LT(*made, static_cast<size_t>(2.75 * 32000) + 4 * AudioVoice::stream_block);
  } else {
    EXPECT_EQ(*made, 0u) << "nobody hears it: nothing is made";
  }
  loop.stop();
  EXPECT_FALSE(loop.is_playing());
  EXPECT_EQ(loop.time(), 0.0f);
}

TEST_P(StreamedPlayerOn, AOneShotStreamPlaysItsLengthFromWhereItWasSet) {
  auto made = std::make_shared<size_t>(0);
  SoundPlayer& once = player(counting_stream(1.5f, made), false);
  once.set_time(0.5f);
  once.play();
  run_seconds(0.5);
  EXPECT_TRUE(once.is_playing());
  EXPECT_NEAR(once.time(), 1.0f, 0.05f);
  run_seconds(0.7);
  EXPECT_FALSE(once.is_playing()) << name_of(GetParam()) << ": it ends at its length";
  if (heard()) {
    // A plain stream gets to 0.5 s by writing it (a song's score jumps there); past the
    // length nothing is made.
    EXPECT_EQ(*made, static_cast<size_t>(1.5 * 32000)) << "up to its length and no further";
  }
}

TEST_P(StreamedPlayerOn, TheMixCarriesTheStreamWithoutAGapOrAJump) {
  if (!heard()) GTEST_SKIP() << "nothing is mixed on this output";
  // Without this both loopback cases could end up queueing, and the mapped path would go untested.
  if (GetParam() == Output::loopback) {
    EXPECT_TRUE(audio->maps_buffers()) << "this OpenAL maps buffers: the ring is what is tested here";
  }
  ASSERT_TRUE(audio->sample_rate() > 0);
  audio->set_capture(true);
  auto made = std::make_shared<size_t>(0);
  SoundPlayer& loop = player(counting_stream(1.0f, made), true);
  loop.play();
  // Steady frames, then a few long ones (a stall while loading) that must not run the
  // stream dry, then steady again.
  run_seconds(0.8);
  // The three long frames add 0.35 s, so 1.95 s are rendered in all; without the first 0.1 s that
  // still leaves more than the 1.5 s asked for below.
  for (double stall : {0.05, 0.1, 0.2}) e.run_frame(stall);
  run_seconds(0.8);
  const int rate = audio->sample_rate();
  const std::vector<float> left = audio_test::channel(audio->captured(), 2, 0, static_cast<size_t>(0.1 * rate));
  ASSERT_GT(left.size(), static_cast<size_t>(1.5 * rate));
  // 330 Hz all through, at the sine's level in every 10 ms window: no gap, no block twice.
  EXPECT_NEAR(audio_test::zero_crossing_rate(left, rate) / 2.0, 330.0, 330.0 * 0.02);
  // At 44100 Hz a window is 441 samples, about 3.3 cycles. Since that is not a whole number, the
  // rms wavers slightly round 0.283, well within 0.03.
  const size_t window = static_cast<size_t>(rate / 100);
  for (size_t at = 0; at + window <= left.size(); at += window) {
    std::vector<float> part(left.begin() + static_cast<std::ptrdiff_t>(at),
                            left.begin() + static_cast<std::ptrdiff_t>(at + window));
    ASSERT_NEAR(audio_test::rms(part), 0.4 / std::sqrt(2.0), 0.03)
        << name_of(GetParam()) << ": the level breaks at " << static_cast<double>(at) / rate << " s";
  }
  // Neighbouring samples of a 330 Hz sine of 0.4 differ by at most 0.4 * 2 pi * 330 / rate;
  // a seam between blocks would jump further.
  const double steepest = 0.4 * 6.2831853 * 330.0 / rate;
  // At 44100 Hz the steepest step is about 0.0188 and the limit 0.028. Starting at 1 gives each
  // sample a neighbour before it.
  for (size_t i = 1; i < left.size(); ++i)
    ASSERT_LE(std::fabs(left[i] - left[i - 1]), steepest * 1.5)
        << name_of(GetParam()) << ": a jump at " << static_cast<double>(i) / rate << " s";
}

// StreamedPlayerOn is the same class under a second name, so these tests get their own list of
// outputs, with the queueing one added.
INSTANTIATE_TEST_SUITE_P(Outputs, StreamedPlayerOn,
                         ::testing::Values(Output::loopback, Output::loopback_queue, Output::null, Output::none),
                         [](const auto& info) { return std::string(name_of(info.param)); });
