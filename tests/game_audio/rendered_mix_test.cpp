// A race-like scene (the race music player, rain and a running car engine, all with the
// game's own clips) rendered through the loopback device and measured: it is heard, its
// level follows "MusicV" and "AudioV", and the engine sounds higher at higher revolutions.
#include <cstdio>

#include "audio/GameClips.h"
#include "engine/audio/engine_sound_voice.h"
#include "tests/audio/signal_measure.h"
#include "tests/game_audio/GameAudioFixture.h"

using namespace game_audio_test;

namespace {

// Stands in for the car package's engine sound: drives the engine voice every frame.
struct CarEngine : engine::Component {
  float revolutions = 0.2f;
  float throttle = 0.5f;
  bool on = true;
  std::unique_ptr<engine::EngineSoundVoice> voice;
  void on_start() override { voice = std::make_unique<engine::EngineSoundVoice>(engine()); }
  void update() override {
    voice->set_enabled(on);
    voice->set_state(revolutions, throttle, 2);
  }
};

class RenderedMix : public GameAudioFixture {
 protected:
  // Builds the scene and captures `seconds` of its mix; returns the left channel after
  // the first half second.
  std::vector<float> render(float music, float effects, bool engine_on, double seconds = 3.0,
                            CarEngine** car_out = nullptr) {
    start();
    store->set_float("MusicV", music);
    store->set_float("AudioV", effects);
    e->scenes.catalogue.add("RaceLike", {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                           game_audio::make_race_music(en.world, false);
                                           game_audio::make_light_rain(en.world);
                                         }});
    load("RaceLike");
    auto& car = e->world.create("Car").add<CarEngine>();
    car.on = engine_on;
    if (car_out) *car_out = &car;
    audio->set_capture(true);
    run_seconds(seconds);
    return audio_test::channel(audio->captured(), 2, 0, static_cast<size_t>(0.5 * audio->sample_rate()));
  }
};

}  // namespace

TEST_F(RenderedMix, LevelFollowsMusicAndEffectsVolumes) {
  struct Case {
    float music, effects;
  };
  const Case cases[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
  double level[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    level[i] = audio_test::rms(render(cases[i].music, cases[i].effects, false));
    std::printf("MusicV %.1f AudioV %.1f: rms %.4f (%.1f dBFS)\n", cases[i].music, cases[i].effects, level[i],
                20.0 * std::log10(std::max(level[i], 1e-9)));
  }
  EXPECT_GT(level[0], 0.02) << "the opening clip is heard";
  EXPECT_GT(level[2], 0.02) << "the rain is heard";
  EXPECT_NEAR(level[1] / level[0], 0.5, 0.02) << "music level follows MusicV";
  EXPECT_NEAR(level[3] / level[2], 0.5, 0.02) << "rain level follows AudioV";
  // Independent sounds add in power.
  EXPECT_NEAR(level[4], std::sqrt(level[0] * level[0] + level[2] * level[2]), level[4] * 0.1);
  EXPECT_LT(level[5], 1e-4) << "both volumes at 0: silence";
}

TEST_F(RenderedMix, EngineSoundRisesWithRevolutions) {
  CarEngine* car = nullptr;
  render(0.0f, 0.0f, true, 1.0, &car);
  const int rate = audio->sample_rate();
  auto window = [&] {
    audio->clear_captured();
    run_seconds(0.6);
    return audio_test::channel(audio->captured(), 2, 0, static_cast<size_t>(0.2 * rate));
  };
  struct Reading {
    float revolutions;
    double zcr, pitch, rms;
  };
  std::vector<Reading> readings;
  for (float r : {0.2f, 0.5f, 0.8f}) {
    car->revolutions = r;
    auto w = window();
    double f = car->voice->firing_hz();
    readings.push_back({r, audio_test::zero_crossing_rate(w, rate), audio_test::fundamental_hz(w, rate, f * 0.4, f * 1.6),
                        audio_test::rms(w)});
    std::printf("engine at revolutions %.1f (firing %.0f Hz): zero crossings %.0f/s, period pitch %.1f Hz, rms %.3f\n",
                r, f, readings.back().zcr, readings.back().pitch, readings.back().rms);
  }
  for (size_t i = 1; i < readings.size(); ++i) {
    EXPECT_GT(readings[i].pitch, readings[i - 1].pitch * 1.4) << "revolutions " << readings[i].revolutions;
    EXPECT_GT(readings[i].zcr, readings[i - 1].zcr) << "revolutions " << readings[i].revolutions;
  }
  car->on = false;
  auto off = window();
  EXPECT_LT(audio_test::peak(std::vector<float>(off.begin() + 4000, off.end())), 1e-4)
      << "a disabled engine sound is silent";
}

TEST_F(RenderedMix, TheSongTakesOverFromTheOpeningAtGo) {
  // The race shows "GO" 4.5 s after its scene starts. Music only, at the first-run volume.
  start();
  store->set_float("MusicV", 0.5f);
  store->set_float("AudioV", 0.0f);
  e->scenes.catalogue.add("RaceLike", {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                         game_audio::make_race_music(en.world, false);
                                       }});
  load("RaceLike");
  audio->set_capture(true);
  run_seconds(12.0);
  const auto left = audio_test::channel(audio->captured(), 2, 0);
  const size_t rate = static_cast<size_t>(audio->sample_rate());
  auto level = [&](double from, double to) {
    return audio_test::rms(std::vector<float>(left.begin() + static_cast<long>(from * rate),
                                              left.begin() + static_cast<long>(to * rate)));
  };
  const double opening = level(0.2, 4.4), song = level(5.0, 12.0);
  // The quietest tenth of a second around the launch.
  double quietest = 1.0;
  for (double t = 4.0; t < 6.5; t += 0.05) quietest = std::min(quietest, level(t, t + 0.1));
  auto db = [](double v) { return 20.0 * std::log10(std::max(v, 1e-9)); };
  std::printf("opening %.1f dBFS, song %.1f dBFS, quietest 0.1 s from 4 to 6.5 s: %.1f dBFS\n", db(opening),
              db(song), db(quietest));
  EXPECT_LT(std::fabs(db(opening) - db(song)), 3.0) << "the opening and the song at one loudness";
  EXPECT_GT(db(quietest), db(song) - 12.0) << "no gap at the launch";
}
