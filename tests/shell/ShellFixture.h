#pragma once
// A headless engine with a real preference file in a fresh temporary folder and the
// game's shell scenes, for tests of the boot, the loaders and the forwarders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/render_settings.h"
#include "shell/GameScenes.h"

namespace quendal::testing {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("quendal-shell-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    open_store();
    old_sink = engine::Log::set_sink([this](engine::LogLevel, std::string_view c,
                                            std::string_view m) {
      log.push_back(std::string(c) + ": " + std::string(m));
    });
  }
  void TearDown() override {
    engine::Log::set_sink(std::move(old_sink));
    device.reset();
    render.reset();
    e.reset();
    store.reset();
    std::filesystem::remove_all(dir);
  }
  // A fresh engine on the store file, as a new run of the game would have.
  void open_store() {
    device.reset();
    render.reset();
    e.reset();
    store.reset();
    store = std::make_unique<engine::PrefStore>(dir / "prefs.json");
    e = std::make_unique<engine::Engine>();
    e->services.put<engine::PrefStore>(store.get());
    render = std::make_unique<engine::RenderSettings>();
    render->attach(*e);
    device = std::make_unique<engine::Device>(*e);
    add_shell_scenes(e->scenes.catalogue);
    e->scenes.set_fallback("StoreLevelReal");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e->run_frame(1.0 / 60.0);
  }
  int log_lines_containing(const std::string& text) const {
    int n = 0;
    for (auto& l : log) n += l.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path dir;
  std::unique_ptr<engine::PrefStore> store;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<engine::RenderSettings> render;
  std::unique_ptr<engine::Device> device;
  std::vector<std::string> log;
  engine::Log::Sink old_sink;
};

}  // namespace quendal::testing
