// Stored numbers the game never writes (a hand-edited or damaged preference file): each
// reads as its first-run value, or as a missing key when it has none, with one log line,
// so no reader counts past the integer range, casts a huge float or indexes past a list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "shell/GameScenes.h"
#include "shell/StoredRanges.h"

namespace {

struct RangeCase {
  const char* key;
  engine::PrefValue stored;
  bool present;              // what has_key says afterwards
  engine::PrefValue reads;   // what get_int / get_float give
};

std::vector<float> boot_times() {
  return quendal::load_best_times(std::filesystem::path(QUENDAL_CONTENT_DIR) / "boot.json");
}

TEST(StoredRanges, WrongValuesReadAsFirstRunValuesOrMissing) {
  const std::vector<float> best = boot_times();
  ASSERT_GT(best.size(), 50u);
  const RangeCase cases[] = {
      {"Level3ST", 3e38f, true, best[3]},         // the race clock's limit: best + 120
      {"Level3ST", -5.0f, true, best[3]},
      {"Level3ST", 95.5f, true, 95.5f},           // a real best time stays
      {"Level3YT", 1e38f, true, 300.0f},
      {"Level60ST", 1e30f, false, 0.0f},          // no first-run value: missing
      {"Level60ST", 70.0f, true, 70.0f},
      {"QuendalHighwayLevel", 2147483647, false, 0},
      {"QuendalHighwayLevel", 12, true, 12},
      {"LevelSelected", -2147483647 - 1, false, 0},
      {"SelectedCar", 99, false, 0},
      {"SelectedCar", 3, true, 3},
      {"CountRate", 2147483647, false, 0},
      {"MusicLastPlayed", 2147483647, false, 0},
      {"AntiAliasing", 400, true, 2},
      {"ControlSystem", -7, true, 2},
      {"Accelerometer", 1e9f, true, 1.2f},
      {"MusicV", 7.0f, true, 0.5f},
      {"AudioV", -1.0f, true, 0.5f},
      {"AudioV", 0.25f, true, 0.25f},
      {"Level3Completed", 2147483647, true, 2147483647},  // compared with 88 only
  };
  for (const RangeCase& c : cases) {
    engine::PrefStore store;
    store.set_rules(quendal::stored_ranges(best));
    if (auto* i = std::get_if<std::int32_t>(&c.stored)) store.set_int(c.key, *i);
    else store.set_float(c.key, std::get<float>(c.stored));
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.has_key(c.key), c.present);
    if (auto* i = std::get_if<std::int32_t>(&c.reads)) EXPECT_EQ(store.get_int(c.key), *i);
    else EXPECT_FLOAT_EQ(store.get_float(c.key), std::get<float>(c.reads));
  }
}

TEST(StoredRanges, AFileWithWrongValuesIsLoggedOncePerKeyAndKeptAsItIs) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("quendal-ranges-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.json") << R"({"Level3ST": 3e38, "SelectedCar": 2147483647, "MusicV": 0.75})";
  std::vector<std::string> lines;
  auto old = engine::Log::set_sink([&](engine::LogLevel, std::string_view c, std::string_view m) {
    lines.push_back(std::string(c) + ": " + std::string(m));
  });
  {
    engine::PrefStore store(dir / "prefs.json");
    store.set_rules(quendal::stored_ranges(boot_times()));
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(store.get_float("Level3ST"), boot_times()[3]);
      EXPECT_EQ(store.get_int("SelectedCar"), 0);
      EXPECT_FLOAT_EQ(store.get_float("MusicV"), 0.75f);
    }
    EXPECT_FALSE(store.has_unsaved_changes()) << "reading changes nothing in the file";
  }
  engine::Log::set_sink(old);
  fs::remove_all(dir);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("prefs: \"Level3ST\" holds 3e+38, outside 0 to 86400; using its first-run value ", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[1], "prefs: \"SelectedCar\" holds 2147483647, outside 0 to 3; reading it as missing");
}

}  // namespace
