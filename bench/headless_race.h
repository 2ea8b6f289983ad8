#pragma once
// The game's modules on one engine, wired as the program wires them headless, with the
// race scenes in the catalogue: the test course and the thirty level scenes. The
// benchmarks drive a race with the accelerator held and the device tilted, as a player
// would.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/overlay/overlay.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "race/Accelerator.h"
#include "race/OrvelGUI.h"
#include "race/TestLevel.h"
#include "race/level/LevelScene.h"

namespace bench {

// Where the race's sound goes: mixed in the frame through the loopback output (as a run
// that records its sound does), to a sound card (as a window does: OpenAL mixes on its
// own thread), or nowhere (the headless program: no mixing at all).
enum class Sound { loopback, device, none };

struct HeadlessRace {
  // `level` 0: the test course; else the level scene "Level" + level.
  explicit HeadlessRace(int level = 0, Sound sound = Sound::loopback) : audio(audio_options(sound)) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quendal-race-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir = tmpl;
    engine::Log::set_min_level(engine::LogLevel::error);
    store = std::make_unique<engine::PrefStore>(dir / "prefs.json");
    store->set_float("Accelerometer", 1.2f);
    store->set_float("MusicV", 0.5f);
    store->set_float("AudioV", 0.5f);
    store->set_int("SelectedCar", 0);
    store->set_int("LevelSelected", level > 0 ? level : 2);
    e.services.put<engine::PrefStore>(store.get());
    settings.attach(e);
    device = std::make_unique<engine::Device>(e);
    input.attach(e);
    input.screen_size_source = [this] { return glm::ivec2(device->screen_width(), device->screen_height()); };
    physics.attach(e);
    audio.attach(e);
    gui.attach(e);
    gui.screen_size_source = input.screen_size_source;
    overlay.attach(e);
    quendal::add_test_level_scene(e.scenes.catalogue);
    levels::add_level_scenes(e.scenes.catalogue, levels::race_level_rigs());
    e.scenes.catalogue.add("StoreLevelReal", {});
    e.scenes.set_fallback("StoreLevelReal");
    e.scenes.load_now(e, level > 0 ? "Level" + std::to_string(level) : std::string(quendal::kTestLevelName));
  }
  ~HeadlessRace() {
    e.scenes.wait_for_background();
    e.world.clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  HeadlessRace(const HeadlessRace&) = delete;
  HeadlessRace& operator=(const HeadlessRace&) = delete;

  void frame() { e.run_frame(1.0 / 60.0); }
  bool pedals_on() {
    auto* o = e.world.find("Accelerator");
    return o && o->get<quendal::Accelerator>()->working;
  }
  // Through the countdown, then the accelerator held and the device tilted a little,
  // and a second of driving so every cache and buffer has been made.
  void start_driving() {
    for (int i = 0; i < 60 * 10 && !pedals_on(); ++i) frame();
    input.touch_down(1, {900.0f, 100.0f});
    input.set_acceleration({0.15f, 0.0f, -1.0f});
    for (int i = 0; i < 60; ++i) frame();
  }
  // Back to the start, so the car stays on the course however long a benchmark runs.
  void back_to_start() {
    if (auto* main = e.world.find("Main")) main->get<quendal::OrvelGUI>()->PositionMe();
  }

  std::filesystem::path dir;
  engine::Engine e;
  std::unique_ptr<engine::PrefStore> store;
  engine::RenderSettings settings;
  std::unique_ptr<engine::Device> device;
  engine::Input input;
  engine::PhysicsWorld physics;
  static engine::AudioSystem::Options audio_options(Sound sound) {
    engine::AudioSystem::Options o;
    o.force_null = sound == Sound::none;
    o.headless = sound != Sound::device;
    return o;
  }
  engine::AudioSystem audio;
  engine::Gui gui;
  engine::Overlay overlay;
};

}  // namespace bench
