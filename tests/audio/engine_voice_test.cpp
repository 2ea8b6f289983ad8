// The car engine's voice: its pitch follows the revolutions, its timbre brightens under
// load, and it is silent and not playing while disabled. Measured on the loopback mix.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/engine_sound_voice.h"
#include "engine/core/engine.h"
#include "tests/audio/signal_measure.h"

using namespace engine;

namespace {

// Readings of one steady state, taken from the left channel. For a pure tone zcr is twice the
// frequency, while fundamental and centroid are already in hertz.
struct Measured {
  double zcr;
  double fundamental;
  double centroid;
  double rms;
};

// Holds the voice at one state for half a second and measures the last 0.3 s.
Measured hold(float revolutions, float throttle, int gear) {
  AudioSystem::Options o;
  // The loopback device renders when advance() is called, so the readings do not depend on the
  // speed of the machine.
  o.force_loopback = true;
  AudioSystem audio(o);
  EngineSoundVoice voice(&audio);
  voice.set_state(revolutions, throttle, gear);
  // Rendered before capture is on, so the start of the sound stays out of the measurement.
  audio.advance(0.2);
  audio.set_capture(true);
  audio.advance(0.3);
  auto left = audio_test::channel(audio.captured(), 2, 0);
  const int rate = audio.sample_rate();
  // The search from 0.4 f to 1.6 f takes in both f and f / 2 but leaves out 2 f.
  double f = voice.firing_hz();
  // The loop has a half-firing-rate rumble; search below and above the firing rate.
  return {audio_test::zero_crossing_rate(left, rate), audio_test::fundamental_hz(left, rate, f * 0.4, f * 1.6),
          audio_test::spectral_centroid(left, rate), audio_test::rms(left)};
}

}  // namespace

TEST(EngineSoundVoice, PitchRisesWithRevolutions) {
  const float revs[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  std::vector<Measured> m;
  for (float r : revs) {
    m.push_back(hold(r, 0.5f, 3));
    std::printf("revolutions %.2f: zero crossings %.0f/s, period-based pitch %.1f Hz, centroid %.0f Hz, rms %.3f\n",
                r, m.back().zcr, m.back().fundamental, m.back().centroid, m.back().rms);
  }
  // Has no output; it turns revolutions into the firing rate that the heard pitch is held against.
  EngineSoundVoice reference(static_cast<AudioSystem*>(nullptr));
  for (size_t i = 0; i < m.size(); ++i) {
    EXPECT_GT(m[i].rms, 0.02) << "the engine is heard at revolutions " << revs[i];
    reference.set_revolutions(revs[i]);
    // The measured period is the firing interval or twice it (the uneven-cylinder rumble).
    double f = reference.firing_hz();
    // A measurement without a clear period gives 0, which fits neither case. The tolerances are
    // alike in proportion: 0.08 of 1 and 0.04 of 0.5 are both 8%.
    double ratio = m[i].fundamental / f;
    EXPECT_TRUE(std::abs(ratio - 1.0) < 0.08 || std::abs(ratio - 0.5) < 0.04)
        << "revolutions " << revs[i] << ": heard " << m[i].fundamental << " Hz for firing rate " << f;
    if (i > 0) {
      // Four steps of more than 1.2 each mean that the crossings at least double from the first to
      // the last, as 1.2^4 is about 2.07.
      EXPECT_GT(m[i].zcr, m[i - 1].zcr * 1.2) << "higher revolutions sound higher";
    }
  }
}

TEST(EngineSoundVoice, LoadAndGearChangeTheTimbre) {
  Measured idle_load = hold(0.5f, 0.0f, 3);
  Measured full_load = hold(0.5f, 1.0f, 3);
  EXPECT_GT(full_load.centroid, idle_load.centroid * 1.1) << "full throttle sounds brighter";
  EXPECT_GT(full_load.rms, idle_load.rms) << "and louder";

  EngineSoundVoice v(static_cast<AudioSystem*>(nullptr));
  v.set_state(0.5f, 1.0f, 0);
  float neutral = v.high_gain();
  // Only the gear changes between the two readings of high_gain(), and no audio is advanced.
  v.set_gear(4);
  EXPECT_GT(v.high_gain(), neutral) << "a gear under load pulls harder than free revving";
}

TEST(EngineSoundVoice, DisabledIsSilentAndNotPlaying) {
  AudioSystem::Options o;
  o.force_loopback = true;
  AudioSystem audio(o);
  EngineSoundVoice voice(&audio);
  voice.set_state(0.6f, 1.0f, 2);
  EXPECT_TRUE(voice.is_playing());
  voice.set_enabled(false);
  EXPECT_FALSE(voice.is_playing());
  voice.set_state(0.9f, 1.0f, 3);  // the car keeps feeding it while disabled
  EXPECT_FALSE(voice.is_playing());
  audio.set_capture(true);
  audio.advance(0.3);
  EXPECT_LT(audio_test::peak(audio.captured()), 1e-4);
  voice.set_enabled(true);
  EXPECT_TRUE(voice.is_playing());
  audio.advance(0.3);
  // The capture still holds the 0.3 s of silence, so this level is about 0.7 of the voice's own.
  EXPECT_GT(audio_test::rms(audio.captured()), 0.01);
}

TEST(EngineSoundVoice, WorksWithoutAudioAndThroughTheEngineService) {
  EngineSoundVoice alone(static_cast<AudioSystem*>(nullptr));
  alone.set_state(0.3f, 0.5f, 1);
  EXPECT_TRUE(alone.is_playing());
  alone.advance(5.0);
  EXPECT_TRUE(alone.is_playing()) << "the loops loop";
  alone.set_enabled(false);
  EXPECT_FALSE(alone.is_playing());

  Engine e;
  AudioSystem audio;
  audio.attach(e);
  EngineSoundVoice voice(e);
  size_t voices = audio.voice_count();
  EXPECT_GE(voices, 2u) << "the voice plays through the engine's audio service";
  EXPECT_TRUE(voice.is_playing());
}

TEST(EngineSoundVoice, OutOfRangeInputsAreClamped) {
  EngineSoundVoice v(static_cast<AudioSystem*>(nullptr));
  v.set_state(7.0f, -2.0f, 9);
  EXPECT_FLOAT_EQ(v.revolutions(), 1.0f);
  float top = v.firing_hz();
  // A plain std::clamp would hand a NaN straight back, as comparisons with it are false, so NaN
  // needs a case of its own; the expected result is the bottom of the range.
  v.set_state(NAN, NAN, 1);
  EXPECT_FLOAT_EQ(v.revolutions(), 0.0f);
  EXPECT_LT(v.firing_hz(), top);
}
