/*
 * Gives a device test its own temporary folder, engine and windowless device, so it can count
 * files and log lines exactly. SetUp empties the folder, points the data folder below it and
 * diverts the log into log_. TearDown restores the old sink, since the installed one writes into
 * this object.
 */
#pragma once
// A headless engine with a Device, a fresh data folder, and the log captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test programs running side by side out of each other's
    // folders.
    root_ = std::filesystem::temp_directory_path() /
            ("quendal-device-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    data_ = root_ / "data";
    std::filesystem::create_directories(data_);
    engine::set_data_dir(data_);
    old_sink_ = engine::Log::set_sink([this](engine::LogLevel, std::string_view cat, std::string_view msg) {
      log_.push_back(std::string(cat) + ": " + std::string(msg));
    });
  }
  void TearDown() override {
    device_.wait_for_background();
    engine::Log::set_sink(old_sink_);
    engine::set_data_dir({});
    std::filesystem::remove_all(root_);
  }
  // Every file below the test's folder, relative to it.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(root_))
      if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), root_).string());
    return out;
  }

  std::filesystem::path root_, data_;
  std::vector<std::string> log_;
  engine::Log::Sink old_sink_;
  engine::Engine engine_;
  // Declared after engine_, so it is destroyed first, while the engine it refers to still exists.
  engine::Device device_{engine_};
};
