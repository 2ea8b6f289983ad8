// The car's other voices, measured on the loopback mix: a gear change cuts the firing and
// clunks, a lift at high revolutions crackles and dies away, the intake opens with the
// throttle; the tyres squeal only on a firm road, crunch on loose ground, drum over a
// kerb at a rate that follows the speed, hiss through water, and a hit is heard.
#include <gtest/gtest.h>

#include <array>

#include <cstdio>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/engine_sound_voice.h"
#include "engine/audio/synth_motor.h"
#include "engine/audio/tyre_sound_voice.h"
#include "tests/audio/signal_measure.h"

using namespace engine;

namespace {

// Options that send the mix to the loopback: a test moves audio time itself with advance and reads
// what was mixed with captured.
AudioSystem::Options loopback() {
  AudioSystem::Options o;
  o.force_loopback = true;
  return o;
}

constexpr double kFrame = 1.0 / 60.0;

}  // namespace

TEST(EngineBody, AGearChangeCutsTheFiringAndClunks) {
  AudioSystem audio(loopback());
  EngineSoundVoice v(&audio);
  v.set_state(0.8f, 1.0f, 2);
  v.step(0.5);
  // The two firing gains are added, so that a shift of balance between them as the revolutions
  // drop from 0.8 to 0.5 is not mistaken for the cut.
  const float before = v.low_gain() + v.high_gain();
  v.set_state(0.5f, 1.0f, 3);  // the upshift: revolutions drop, next gear
  EXPECT_GT(v.shift_left(), 0.0f);
  EXPECT_LT(v.low_gain() + v.high_gain(), before * 0.4f) << "the firing is cut as the gear changes";
  // Heard: the clunk sounds through the cut.
  audio.set_capture(true);
  audio.advance(0.05);
  EXPECT_GT(audio_test::rms(audio_test::channel(audio.captured(), 2, 0)), 0.01);
  // Twenty frames are a third of a second, enough for the shift to run out. The time left must
  // stop at exactly 0 and not run below it.
  for (int i = 0; i < 20; ++i) v.step(kFrame);
  EXPECT_EQ(v.shift_left(), 0.0f);
  EXPECT_GT(v.low_gain() + v.high_gain(), before * 0.7f) << "the firing comes back in the new gear";
  // Into neutral or reverse is no shift.
  v.set_state(0.3f, 0.0f, 0);
  EXPECT_EQ(v.shift_left(), 0.0f);
}

TEST(EngineBody, ALiftAtHighRevolutionsCracklesAndDiesAway) {
  struct Case {
    float revolutions;
    bool crackles;
  };
  for (Case c : {Case{0.8f, true}, Case{0.6f, true}, Case{0.2f, false}}) {
    // With a null audio system the voice still works out its gains, so a test that only reads
    // gains needs no mixer. The cast gives the null its pointer type for the constructor.
    EngineSoundVoice v(static_cast<AudioSystem*>(nullptr));
    v.set_state(c.revolutions, 1.0f, 3);
    EXPECT_EQ(v.overrun_gain(), 0.0f) << "no crackle on the throttle";
    // Only the throttle changes between the two calls, from 1 to 0 in the same gear, so the
    // crackle can come from nothing but the lift.
    v.set_state(c.revolutions, 0.0f, 3);
    EXPECT_EQ(v.overrun_gain() > 0.0f, c.crackles) << "revolutions " << c.revolutions;
    v.step(2.0);
    EXPECT_EQ(v.overrun_gain(), 0.0f) << "it dies away";
  }
}

TEST(EngineBody, TheIntakeOpensWithTheThrottle) {
  EngineSoundVoice v(static_cast<AudioSystem*>(nullptr));
  // Below any gain, so the closed throttle passes even with an intake gain of 0; after that each
  // step must be strictly louder than the one before.
  float last = -1.0f;
  for (float t : {0.0f, 0.3f, 0.6f, 1.0f}) {
    v.set_state(0.6f, t, 3);
    EXPECT_GT(v.intake_gain(), last) << "throttle " << t;
    last = v.intake_gain();
  }
}

TEST(TyreSound, EachGroundHasItsSound) {
  using G = TyreSoundVoice::Ground;
  struct Case {
    const char* what;
    G ground;
    float speed, slide;
    bool squeal, rough, kerb, splash;
  };
  const Case cases[] = {
      {"rolling on the road", G::smooth, 20, 0, false, false, false, false},
      {"sliding on the road", G::smooth, 20, 8, true, false, false, false},
      {"sliding on grass", G::rough, 20, 8, false, true, false, false},
      {"rolling on sand", G::soft, 15, 0.5f, false, true, false, false},
      {"over a kerb", G::ridged, 15, 0, false, false, true, false},
      {"through water", G::wet, 10, 0, false, false, false, true},
      {"standing on a kerb", G::ridged, 0, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    TyreSoundVoice v(static_cast<AudioSystem*>(nullptr));
    v.set_state(c.speed, c.slide, c.ground);
    EXPECT_EQ(v.squeal_gain() > 0, c.squeal) << c.what;
    EXPECT_EQ(v.rough_gain() > 0, c.rough) << c.what;
    EXPECT_EQ(v.kerb_gain() > 0, c.kerb) << c.what;
    EXPECT_EQ(v.splash_gain() > 0, c.splash) << c.what;
    EXPECT_EQ(v.roll_gain() > 0, c.speed > 0.5f) << c.what;
  }
}

// A kerb drums with tyre slaps a phone's speaker can play: at every speed the ridges' sound
// (pitched down for a slow car, up for a fast one) is mostly above 200 Hz, and each ridge
// is a burst that stands out of the quiet between two of them.
TEST(TyreSound, AKerbDrumsAbove200HzAtEverySpeed) {
  const engine::ClipPtr kerb = engine::synth::make_thump_loop(20, 32000, "kerb");
  const std::vector<float> s = kerb->samples();
  ASSERT_EQ(s.size(), 32000u);
  const auto power = audio_test::power_spectrum(s, 4096);
  // Pitch p plays the clip's f at p f: the share above 200 Hz heard is above 200 / p here.
  for (float speed : {5.0f, 15.0f, 40.0f}) {
    const double pitch = speed / 0.6 / 20.0;
    const double heard = audio_test::band_share(power, 32000, 200.0 / pitch, 15999.0);
    std::printf("kerb at %.0f m/s: %.0f%% of its energy above 200 Hz\n", speed, 100 * heard);
    EXPECT_GT(heard, 0.75) << speed << " m/s";
  }
  // Loud at each ridge, quiet between: the first 10 ms of a ridge against its last 20 ms.
  const size_t period = 1600;
  double burst = 0.0, gap = 0.0;
  for (size_t k = 0; k < 20; ++k)
    for (size_t i = 0; i < period; ++i) {
      const double v = static_cast<double>(s[k * period + i]) * s[k * period + i];
      if (i < 320) burst += v;
      if (i >= period - 640) gap += v;
    }
  EXPECT_GT(burst / 320.0, 50.0 * gap / 640.0);
}

TEST(TyreSound, EachWheelSoundsByWhatItDoesOnWhatItStandsOn) {
  using G = TyreSoundVoice::Ground;
  using W = TyreSoundVoice::Wheel;
  const W rolling{0.0f, G::smooth, true}, skidding{8.0f, G::smooth, true};
  const W on_grass{8.0f, G::rough, true}, in_the_air{8.0f, G::smooth, false};
  TyreSoundVoice all(static_cast<AudioSystem*>(nullptr));
  all.set_state(20.0f, 8.0f, G::smooth);
  struct Case {
    const char* what;
    std::array<W, 4> wheels;
    // The squeal grows with the square root of the share of wheels that skid on the road: one of
    // four gives sqrt(1/4) = 0.5, two give sqrt(2/4) = 0.7071. A sliding wheel on grass or in the
    // air adds nothing to it.
    float squeal;  // of all four skidding on the road
    bool rough;
  };
  const Case cases[] = {
      {"all four skid on the road", {skidding, skidding, skidding, skidding}, 1.0f, false},
      {"one skids, three roll", {rolling, rolling, rolling, skidding}, 0.5f, false},
      {"the one sliding is on the grass", {rolling, rolling, rolling, on_grass}, 0.0f, true},
      {"a wheel in the air slides silently", {rolling, rolling, rolling, in_the_air}, 0.0f, false},
      {"two skid, one on the grass", {skidding, rolling, skidding, on_grass}, 0.7071f, true},
  };
  for (const Case& c : cases) {
    TyreSoundVoice v(static_cast<AudioSystem*>(nullptr));
    v.set_wheels(20.0f, c.wheels.data(), 4);
    EXPECT_NEAR(v.squeal_gain(), c.squeal * all.squeal_gain(), 1e-4f) << c.what;
    EXPECT_EQ(v.rough_gain() > 0.0f, c.rough) << c.what;
    EXPECT_EQ(v.ground(), G::smooth) << c.what << ": most wheels are on the road";
  }
}

TEST(TyreSound, AKerbDrumsFasterAtSpeed) {
  AudioSystem audio(loopback());
  TyreSoundVoice v(&audio);
  const int rate = audio.sample_rate();
  std::vector<double> heard;
  for (float speed : {6.0f, 12.0f}) {
    v.set_state(speed, 0.0f, TyreSoundVoice::Ground::ridged);
    // Lets the voice settle at the new speed before anything is recorded; the clear then drops the
    // previous speed's samples, so each measurement holds one second of one speed.
    audio.advance(0.3);
    audio.clear_captured();
    audio.set_capture(true);
    audio.advance(1.0);
    audio.set_capture(false);
    auto left = audio_test::channel(audio.captured(), 2, 0);
    const double f = v.kerb_rate();
    // The search band runs from 0.6 to 1.6 times the expected rate, which shuts out half and
    // double of it, so the measure cannot settle on an octave.
    heard.push_back(audio_test::fundamental_hz(left, rate, f * 0.6, f * 1.6));
    std::printf("kerb at %.0f m/s: ridges %.1f/s, heard %.1f Hz\n", speed, f, heard.back());
    EXPECT_NEAR(heard.back(), f, f * 0.08);
  }
  // Compares heard with heard: if the rate ignored the speed, kerb_rate and the sound could still
  // agree in the check above, but twice the speed would not come out nearly twice as fast.
  EXPECT_GT(heard[1], heard[0] * 1.8);
}

TEST(TyreSound, AHitIsHeardAndQuietWhenDisabled) {
  AudioSystem audio(loopback());
  TyreSoundVoice v(&audio);
  v.set_state(0.0f, 0.0f, TyreSoundVoice::Ground::smooth);
  audio.set_capture(true);
  audio.advance(0.1);
  const double quiet = audio_test::rms(audio_test::channel(audio.captured(), 2, 0));
  audio.clear_captured();
  v.impact(0.8f);
  audio.advance(0.2);
  const double hit = audio_test::rms(audio_test::channel(audio.captured(), 2, 0));
  EXPECT_LT(quiet, 1e-4);
  EXPECT_GT(hit, 0.02);
  v.set_enabled(false);
  v.impact(1.0f);
  audio.clear_captured();
  audio.advance(0.2);
  // After what was already in the master limiter's look-ahead.
  EXPECT_LT(audio_test::rms(audio_test::channel(audio.captured(), 2, 0, audio.limiter()->latency())), 1e-4);
}

// What a phone's speaker can play of the car: a skid is a scream spread over a band of a
// few hundred hertz around 1 kHz, not one whistled tone; a crash is heard in its panels'
// ringing and its crunch above 200 Hz, not as a thud at 50 Hz the speaker cannot make.
TEST(TyreSound, TheSquealIsABandAndAHitSoundsAbove200Hz) {
  AudioSystem audio(loopback());
  TyreSoundVoice v(&audio);
  const int rate = audio.sample_rate();
  // All four wheels skidding on the road.
  v.set_state(15.0f, 8.0f, TyreSoundVoice::Ground::smooth);
  audio.advance(0.3);
  v.set_volume(0.8f);
  audio.set_capture(true);
  audio.advance(1.0);
  // The squeal alone: the roll of the tyres is a low rumble under it; above 400 Hz.
  const auto skid = audio_test::power_spectrum(audio_test::channel(audio.captured(), 2, 0), 4096);
  const double in_band = audio_test::band_share(skid, rate, 500.0, 3500.0);
  std::vector<double> above(skid);
  for (size_t k = 0; k < above.size() && k * rate / (2.0 * above.size()) < 400.0; ++k) above[k] = 0.0;
  const double narrow = audio_test::narrowest_share(above, rate, 20.0);
  const double wide = audio_test::narrowest_share(above, rate, 300.0);
  std::printf("skid: %.0f%% of the sound in 500-3500 Hz; of the squeal %.0f%% in the strongest 20 Hz, %.0f%% in the strongest 300 Hz\n",
              100 * in_band, 100 * narrow, 100 * wide);
  EXPECT_GT(in_band, 0.6) << "the squeal is what is heard";
  EXPECT_LT(narrow, 0.12) << "no single tone";
  EXPECT_GT(wide, 0.3) << "but a band, not hiss all over";

  // A hit, as hard as the game makes them, with the tyres still.
  v.set_state(0.0f, 0.0f, TyreSoundVoice::Ground::smooth);
  audio.advance(0.2);
  for (float strength : {0.3f, 1.0f}) {
    audio.clear_captured();
    v.impact(strength);
    audio.advance(0.45);
    const auto hit = audio_test::power_spectrum(audio_test::channel(audio.captured(), 2, 0), 2048, 4);
    const double body = audio_test::band_share(hit, rate, 200.0, 8000.0);
    const double low = audio_test::band_share(hit, rate, 20.0, 120.0);
    std::printf("hit %.1f: %.0f%% of its energy above 200 Hz, %.0f%% at 20-120 Hz\n", strength, 100 * body, 100 * low);
    EXPECT_GT(body, 0.75) << "hit " << strength;
    EXPECT_LT(low, 0.15) << "hit " << strength;
  }
}
