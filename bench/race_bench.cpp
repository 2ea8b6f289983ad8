// One whole headless race frame on the test level: input, the fixed physics steps with
// the car, every race component, the HUD's GUI pass and the on-screen buttons, with the
// accelerator held and the device tilted.
#include <benchmark/benchmark.h>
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

namespace {

// The game's modules on one engine, as the program wires them headless.
struct HeadlessRace {
  HeadlessRace() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quendal-race-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir = tmpl;
    engine::Log::set_min_level(engine::LogLevel::error);
    store = std::make_unique<engine::PrefStore>(dir / "prefs.json");
    store->set_float("Accelerometer", 1.2f);
    store->set_float("MusicV", 0.5f);
    store->set_float("AudioV", 0.5f);
    e.services.put<engine::PrefStore>(store.get());
    settings.attach(e);
    device = std::make_unique<engine::Device>(e);
    input.attach(e);
    input.screen_size_source = [this] {
      return glm::ivec2(device->screen_width(), device->screen_height());
    };
    physics.attach(e);
    audio.attach(e);
    gui.attach(e);
    gui.screen_size_source = input.screen_size_source;
    overlay.attach(e);
    quendal::add_test_level_scene(e.scenes.catalogue);
    e.scenes.load_now(e, quendal::kTestLevelName);
  }
  ~HeadlessRace() {
    e.world.clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void frame() { e.run_frame(1.0 / 60.0); }
  bool pedals_on() {
    auto* o = e.world.find("Accelerator");
    return o && o->get<quendal::Accelerator>()->working;
  }

  std::filesystem::path dir;
  engine::Engine e;
  std::unique_ptr<engine::PrefStore> store;
  engine::RenderSettings settings;
  std::unique_ptr<engine::Device> device;
  engine::Input input;
  engine::PhysicsWorld physics;
  engine::AudioSystem audio{engine::AudioSystem::Options{}};
  engine::Gui gui;
  engine::Overlay overlay;
};

void BM_RaceFrame(benchmark::State& state) {
  HeadlessRace race;
  while (!race.pedals_on()) race.frame();
  race.input.touch_down(1, {900.0f, 100.0f});
  race.input.set_acceleration({0.15f, 0.0f, -1.0f});
  for (int i = 0; i < 30; ++i) race.frame();
  long frames = 0;
  for (auto _ : state) {
    race.frame();
    ++frames;
    // Back to the start now and then, so the car stays on the course however long it runs.
    if (frames % 600 == 0) {
      auto* main = race.e.world.find("Main");
      if (main) main->get<quendal::OrvelGUI>()->PositionMe();
    }
  }
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
