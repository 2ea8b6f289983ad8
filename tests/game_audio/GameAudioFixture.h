#pragma once
// A headless engine with the loopback audio device and a real preference file in a fresh
// temporary folder, plus small scenes built the way the game's scene builders will build
// them: races and the tutorial with their music player, menus that create the menu music
// when there is none, and a race that removes it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioHandlerV.h"
#include "audio/GameAudioObjects.h"
#include "audio/HowToPlayAudio.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "tests/fixtures/HeadlessGame.h"

namespace game_audio_test {

constexpr double kFrame = 1.0 / 60.0;

// A quiet tone of a given length, tagged by its frequency so tests can tell clips apart.
inline engine::ClipPtr test_clip(float seconds, float hz, const std::string& name) {
  const int rate = 8000;
  std::vector<float> s(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * std::sin(6.2831853f * hz * i / rate);
  return engine::make_clip(std::move(s), rate, 1, name);
}

// Stands in for the menu backgrounds and the car store: creates the menu music from its
// template at start when no object tagged "MenuMusic" exists.
struct MenuBackdrop : engine::Component {
  void on_start() override {
    if (!world().find_with_tag("MenuMusic"))
      world().instantiate(game_audio::menu_music_template(), glm::vec3(0), glm::quat(1, 0, 0, 0));
  }
};

// Stands in for the race controller's start: removes the menu music.
struct RaceStart : engine::Component {
  void on_start() override { game_audio::remove_menu_music(world()); }
};

class GameAudioFixture : public ::testing::Test, protected quendal::testing::HeadlessGame {
 protected:
  void SetUp() override {
    make_folder("audio");
    capture_log();
    start();
  }
  void TearDown() override { end_test(); }

  // A fresh run of the game on the same preference file.
  void start() {
    stop();
    open_bare_engine();
    add_audio(false);
    add_scenes();
  }
  void stop() { close(); }

  void add_scenes() {
    auto race = [this](bool tutorial) {
      return engine::SceneDefinition{nullptr, [this, tutorial](engine::Engine& en, std::shared_ptr<void>) {
                                       en.world.create("Main").add<RaceStart>();
                                       engine::GameObject& o = en.world.create("AudioHandlerV");
                                       RaceMusicBase* m = tutorial ? static_cast<RaceMusicBase*>(&o.add<HowToPlayAudio>())
                                                                   : &o.add<AudioHandlerV>();
                                       m->D = intro;
                                       m->Song1 = songs[0];
                                       m->Song2 = songs[1];
                                       m->Song3 = songs[2];
                                       m->Song4 = songs[3];
                                       m->Song5 = songs[4];
                                     }};
    };
    e->scenes.catalogue.add("Level2", race(false));
    e->scenes.catalogue.add("Level3", race(false));
    e->scenes.catalogue.add("Level1", race(true));
    auto menu = engine::SceneDefinition{
        nullptr, [](engine::Engine& en, std::shared_ptr<void>) { en.world.create("Backdrop").add<MenuBackdrop>(); }};
    e->scenes.catalogue.add("MenuReal", menu);
    e->scenes.catalogue.add("StoreLevelReal", menu);
  }

  void load(const std::string& scene) { e->scenes.load_now(*e, scene); }
  void run_seconds(double s) {
    int n = static_cast<int>(std::lround(s / kFrame));
    for (int i = 0; i < n; ++i) e->run_frame(kFrame);
  }
  template <class T>
  T* handler() {
    engine::GameObject* o = e->world.find("AudioHandlerV");
    return o ? o->get<T>() : nullptr;
  }
  RaceMusicBase* music() {
    engine::GameObject* o = e->world.find("AudioHandlerV");
    return o ? o->get<RaceMusicBase>() : nullptr;
  }
  // Which of the five songs the song player holds (1..5), 0 for none of them.
  int song_number(const RaceMusicBase& m) const {
    for (int i = 0; i < 5; ++i)
      if (m.AAudio && m.AAudio->clip == songs[i]) return i + 1;
    return 0;
  }
  // Pause and resume exactly as the race and tutorial controllers do.
  void pause_game() {
    RaceMusicBase* m = music();
    if (m->DAudio->is_playing()) {
      m->OnlyOnce = 1;
      m->DAudio->pause();
    } else {
      m->AAudio->pause();
    }
    e->clock.set_time_rate(0.0f);
  }
  void resume_game() {
    e->clock.set_time_rate(1.0f);
    RaceMusicBase* m = music();
    if (m->OnlyOnce == 1)
      m->DAudio->play();
    else
      m->AAudio->play();
  }

  engine::ClipPtr intro = test_clip(2.0f, 200.0f, "intro");
  std::vector<engine::ClipPtr> songs = {test_clip(3.0f, 300.0f, "s1"), test_clip(3.0f, 400.0f, "s2"),
                                        test_clip(3.0f, 500.0f, "s3"), test_clip(3.0f, 600.0f, "s4"),
                                        test_clip(3.0f, 700.0f, "s5")};
};

}  // namespace game_audio_test
