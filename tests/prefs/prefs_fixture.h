/*
 * Gives each prefs test its own temporary folder and records what is logged under "prefs" while
 * the test runs. SetUp makes the folder and swaps in a capturing log sink; TearDown puts the
 * former sink back, then deletes the folder. The free helpers read and write files as raw bytes,
 * so tests can compare content exactly.
 */
#pragma once
// A fresh folder per test for prefs.json, and the prefs log lines captured.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace prefs_test {

inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Names in the folder, sorted.
inline std::vector<std::string> folder_names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PrefsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quendal-prefs-XXXXXX").string();
    // mkdtemp fills in the six X's inside this very string, so dir must be taken from tmpl
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    file = dir / "prefs.json";
    old_sink = engine::Log::set_sink(
        [this](engine::LogLevel level, std::string_view category, std::string_view message) {
          if (category == "prefs") lines.push_back({level, std::string(message)});
        });
  }
  void TearDown() override {
    // The capturing sink holds this fixture's address, so it must be replaced before the fixture
    // is destroyed.
    engine::Log::set_sink(std::move(old_sink));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  struct Line {
    engine::LogLevel level;
    std::string text;
  };

  std::filesystem::path dir;
  std::filesystem::path file;
  std::vector<Line> lines;
  engine::Log::Sink old_sink;
};

}  // namespace prefs_test
