/*
 * Gives each test its own data folder, store, engine and recorded services, and removes them
 * afterwards. SetUp sets the data folder before it opens the store, then attaches the store to the
 * engine that the device and services are built on. A test moves time with frames() and changes
 * scenes with load(), then reads the outcome from the services, the store or the log. TearDown
 * works back from the users to what they use, so the store outlives the engine it is attached to.
 */
#pragma once
// A headless engine with the device, the recording share sheet, leaderboard, analytics
// and notifications, a real preference file in a fresh data folder, the log captured,
// and two scenes: a race whose "Main" object carries the share component, and the level
// list it leads to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/device/recording_services.h"
#include "engine/prefs/pref_store.h"

namespace quendal::testing {

class SocialFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 64.0;  // exact in binary: 2 s are 128 frames

  void SetUp() override {
    // The process id and test name keep tests that run at the same time in separate folders.
    root = std::filesystem::temp_directory_path() /
           ("quendal-social-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    data = root / "data";
    std::filesystem::create_directories(data);
    engine::set_data_dir(data);
    // The sink writes into this fixture's log, so TearDown has to put the old one back before the
    // fixture is destroyed.
    old_sink =
        engine::Log::set_sink([this](engine::LogLevel, std::string_view c, std::string_view m) {
          log.push_back(std::string(c) + ": " + std::string(m));
        });
    store = std::make_unique<engine::PrefStore>(data / "prefs.json");
    e = std::make_unique<engine::Engine>();
    store->attach(*e);
    device = std::make_unique<engine::Device>(*e);
    services = std::make_unique<engine::RecordingServices>(*e);
    // build_race is looked up when the scene is built, so a test may set it at any point before
    // load("Race").
    e->scenes.catalogue.add("Race", {nullptr, [this](engine::Engine& en, std::shared_ptr<void>) {
                                       engine::GameObject& main = en.world.create("Main");
                                       if (build_race) build_race(main);
                                     }});
    e->scenes.catalogue.add(
        "StoreLevelReal",
        {nullptr, [this](engine::Engine&, std::shared_ptr<void>) { ++level_list_visits; }});
  }

  void TearDown() override {
    // Background work may still be using the device, so it has to finish before anything is taken
    // apart.
    device->wait_for_background();
    // The components go while the services and device still exist, in case their destruction
    // reaches them.
    e->world.clear();
    services.reset();
    device.reset();
    e.reset();
    store.reset();
    engine::Log::set_sink(std::move(old_sink));
    engine::set_data_dir({});
    std::filesystem::remove_all(root);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e->run_frame(kFrame);
  }
  void load(const std::string& scene) { e->scenes.load_now(*e, scene); }
  int log_lines(const std::string& text) const {
    int n = 0;
    // Adds one for each line that holds the text, however often it occurs in that line.
    for (const auto& line : log) n += line.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path root, data;
  std::vector<std::string> log;
  engine::Log::Sink old_sink;
  std::unique_ptr<engine::PrefStore> store;
  std::unique_ptr<engine::Engine> e;
  std::unique_ptr<engine::Device> device;
  std::unique_ptr<engine::RecordingServices> services;
  std::function<void(engine::GameObject& main)> build_race;
  int level_list_visits = 0;
};

}  // namespace quendal::testing
