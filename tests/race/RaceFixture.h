#pragma once
// A headless game with every platform module the race uses (preferences in a fresh
// temporary folder, input, physics, audio, GUI, overlay, device, render settings) and the
// test level in the catalogue, for tests that play the race through injected touches and
// tilt on the real physics and the real clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/overlay/overlay.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "race/Accelerator.h"
#include "race/OrvelGUI.h"
#include "race/Starting.h"
#include "race/TestLevel.h"
#include "race/Timer.h"
#include "shell/SceneNames.h"
#include "vehicle/car_controller.h"

namespace quendal::testing {

class RaceFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("quendal-race-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    old_sink = engine::Log::set_sink([this](engine::LogLevel, std::string_view c,
                                            std::string_view m) {
      log.push_back(std::string(c) + ": " + std::string(m));
    });
    store = std::make_unique<engine::PrefStore>(dir / "prefs.json");
    e = std::make_unique<engine::Engine>();
    e->services.put<engine::PrefStore>(store.get());
    render_settings = std::make_unique<engine::RenderSettings>();
    render_settings->attach(*e);
    device = std::make_unique<engine::Device>(*e);
    input = std::make_unique<engine::Input>();
    input->attach(*e);
    input->screen_size_source = [this] {
      return glm::ivec2(device->screen_width(), device->screen_height());
    };
    physics = std::make_unique<engine::PhysicsWorld>();
    physics->attach(*e);
    engine::AudioSystem::Options audio_options;
    audio_options.force_null = true;  // playing state and positions without mixing
    audio = std::make_unique<engine::AudioSystem>(audio_options);
    audio->attach(*e);
    gui = std::make_unique<engine::Gui>();
    gui->attach(*e);
    gui->screen_size_source = input->screen_size_source;
    overlay = std::make_unique<engine::Overlay>();
    overlay->attach(*e);

    add_test_level_scene(e->scenes.catalogue);
    e->scenes.catalogue.add(scenes::kLevelList, {});
    e->scenes.set_fallback(scenes::kLevelList);
  }

  void TearDown() override {
    e->scenes.wait_for_background();
    e->world.clear();
    overlay.reset();
    gui.reset();
    audio.reset();
    physics.reset();
    input.reset();
    device.reset();
    render_settings.reset();
    e.reset();
    store.reset();
    engine::Log::set_sink(std::move(old_sink));
    std::filesystem::remove_all(dir);
  }

  void load(const std::string& scene = kTestLevelName) { e->scenes.load_now(*e, scene); }

  void frame() { e->run_frame(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs frames for `seconds` of unscaled time.
  void run_for(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }
  // Runs frames until `done` holds; false when it did not within `max_seconds`.
  bool run_until(const std::function<bool()>& done, double max_seconds) {
    for (int i = 0; i < static_cast<int>(max_seconds / kFrame + 0.5); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // Until the countdown has ended and the pedals act.
  void finish_countdown() {
    ASSERT_TRUE(run_until([this] { return accelerator().working; }, 7.0));
  }

  engine::GameObject& object(const std::string& name) {
    engine::GameObject* o = e->world.find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  OrvelGUI& race() { return *object("Main").get<OrvelGUI>(); }
  Starting& countdown() { return *object("StartTimer").get<Starting>(); }
  Timer& clock() { return *object("Timer").get<Timer>(); }
  Accelerator& accelerator() { return *object("Accelerator").get<Accelerator>(); }
  engine::GameObject& car() { return *race().car(); }
  vehicle::CarController& controller() { return *race().car_controller(); }
  engine::RigidBody& body() { return *car().get<engine::RigidBody>(); }

  // Screen points (pixels from the bottom-left) of the two pedal quarters and the camera
  // corner of the 1024 x 768 screen.
  static constexpr glm::vec2 kAcceleratorPoint{900.0f, 100.0f};
  static constexpr glm::vec2 kBrakePoint{100.0f, 100.0f};
  static constexpr glm::vec2 kCameraPoint{1000.0f, 740.0f};

  int log_lines_containing(const std::string& text) const {
    int n = 0;
    for (auto& l : log) n += l.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::PrefStore> store;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<engine::RenderSettings> render_settings;
  std::unique_ptr<engine::Device> device;
  std::unique_ptr<engine::Input> input;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::AudioSystem> audio;
  std::unique_ptr<engine::Gui> gui;
  std::unique_ptr<engine::Overlay> overlay;
  std::vector<std::string> log;
  engine::Log::Sink old_sink;
};

}  // namespace quendal::testing
