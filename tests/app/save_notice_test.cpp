// A save that fails (the data folder gone, a full disk, a read-only folder) is told to the
// player on screen, once per cause, with the system's reason; the store keeps the changes
// pending and the next good save clears the way for a new notice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/SaveFailureNotice.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/overlay/screen_text.h"
#include "engine/prefs/pref_store.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class SaveNotice : public ::testing::Test {
 protected:
  SaveNotice() {
    dir = std::filesystem::temp_directory_path() / ("quendal-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    store.open(dir / "prefs.json");
    old_sink = engine::Log::set_sink([](engine::LogLevel, std::string_view, std::string_view) {});
    notice = &quendal::attach_save_failure_notice(e, store);
  }
  ~SaveNotice() override {
    engine::Log::set_sink(old_sink);
    std::filesystem::remove_all(dir);
  }
  // The data folder replaced by a plain file: no save can succeed there.
  void break_folder() {
    std::filesystem::remove_all(dir);
    std::ofstream(dir.string()) << "not a folder";
  }
  void mend_folder() {
    std::filesystem::remove(dir);
    std::filesystem::create_directories(dir);
  }
  void frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) e.run_frame(kFrame);
  }
  const engine::ScreenText* shown() const {
    auto* t = notice->object().get<engine::ScreenText>();
    return t && t->enabled ? t : nullptr;
  }

  std::filesystem::path dir;
  engine::Engine e;
  engine::PrefStore store;
  engine::Log::Sink old_sink;
  quendal::SaveFailureNotice* notice = nullptr;
};

TEST_F(SaveNotice, EveryFailedSaveThatLosesAChangeIsToldAndLogged) {
  std::vector<std::string> lines;
  engine::Log::set_sink([&](engine::LogLevel, std::string_view c, std::string_view m) {
    if (c == "prefs") lines.emplace_back(m);
  });
  store.set_int("Level2Completed", 88);
  ASSERT_TRUE(store.save());
  frames(0.5);
  EXPECT_EQ(shown(), nullptr) << "a good save says nothing";

  break_folder();
  store.set_float("Level2YT", 61.5f);
  EXPECT_FALSE(store.save());
  frames(0.5);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->text, "Progress could not be saved: Not a directory");
  EXPECT_TRUE(store.has_unsaved_changes()) << "the result stays pending for the next save";
  EXPECT_EQ(lines.size(), 1u);

  frames(quendal::SaveFailureNotice::kShownFor);
  EXPECT_EQ(shown(), nullptr) << "the notice goes after a few seconds";
  EXPECT_FALSE(store.save());  // the same changes tried again (a finish box saves every frame)
  frames(0.5);
  EXPECT_EQ(shown(), nullptr) << "a retry of the same changes is not told again";
  EXPECT_EQ(lines.size(), 1u);

  // The next result fails the same way: it is lost too unless the disk mends, so it is
  // told and logged again.
  store.set_float("Level3YT", 70.0f);
  EXPECT_FALSE(store.save());
  frames(0.5);
  ASSERT_NE(shown(), nullptr) << "a second lost result is told";
  EXPECT_EQ(lines.size(), 2u);

  mend_folder();
  EXPECT_TRUE(store.save()) << "the pending changes go in at the next save";
  engine::PrefStore again(dir / "prefs.json");
  EXPECT_FLOAT_EQ(again.get_float("Level2YT"), 61.5f);
  EXPECT_FLOAT_EQ(again.get_float("Level3YT"), 70.0f);
  EXPECT_EQ(lines.size(), 3u) << "the mended save is logged";
  break_folder();
  store.set_float("Level4YT", 80.0f);
  EXPECT_FALSE(store.save());
  frames(0.5);
  EXPECT_NE(shown(), nullptr) << "after a good save a new failure is told again";
}

TEST_F(SaveNotice, ShowsOverAPausedGame) {
  e.clock.set_time_rate(0.0f);
  break_folder();
  store.set_int("Level2Completed", 88);
  EXPECT_FALSE(store.save());
  frames(0.5);
  ASSERT_NE(shown(), nullptr);
  frames(quendal::SaveFailureNotice::kShownFor);
  EXPECT_EQ(shown(), nullptr) << "real time, not game time, takes it away";
}

}  // namespace
