// The boot scene writes the first-run defaults in three independently marked blocks,
// saves once, and opens the main menu.
#include <cmath>

#include "shell/FirstScene2BLoaded.h"
#include "shell/GameScenes.h"
#include "tests/shell/ShellFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/paths.h"

using quendal::testing::ShellFixture;

namespace {

class Boot : public ShellFixture {
 protected:
  // One frame after the load is enough for the defaults to be written and saved and for the menu
  // to become the current scene, so callers can check all of it as soon as this returns.
  void boot() {
    e->scenes.load_now(*e, "Boot");
    frames(1);
  }
};

}  // namespace

TEST_F(Boot, FreshStoreGetsEveryFirstRunValueAndOpensTheMenu) {
  boot();
  EXPECT_EQ(e->scenes.current(), "MenuReal");
  auto table = quendal::load_best_times(std::string(QUENDAL_CONTENT_DIR) + "/boot.json");
  // The loop below reads up to table[50], so a shorter table has to stop the test here instead of
  // being read past its end.
  ASSERT_GE(table.size(), 51u);

  // The store on disk, read by a new store: the boot saved.
  engine::PrefStore disk(dir / "prefs.json");
  // The table is indexed by level number: Level1 takes table[1] and Level50 takes table[50], so
  // table[0] belongs to no level. The YT keys don't use the table and get a flat 300.
  for (int n = 1; n <= 50; ++n) {
    std::string level = "Level" + std::to_string(n);
    EXPECT_EQ(disk.get_float(level + "YT"), 300.0f) << level;
    EXPECT_EQ(disk.get_float(level + "ST"), table[n]) << level;
  }
  EXPECT_FALSE(disk.has_key("Level51ST"));
  struct IntKey {
    const char* key;
    int value;
  } ints[] = {{"OnlyOnce", 22},      {"OnlyOnceA", 22},     {"OnlyOnceV", 22},
              {"AntiAliasing", 2},   {"ControlSystem", 2},  {"PopupBox", 0},
              {"TractionControl", 28}, {"AntiLock", 0},     {"ESP", 28},
              {"MyQualityDone", 2},  {"newOptions", 1},     {"RateGame", 0},
              {"GoodDevice", 0},     {"ControllingD", 0},    {"GhostCar", 1}};
  for (auto k : ints) {
    // Several of these defaults are 0, which is also what get_int gives for a missing key, so the
    // value alone would not show that the boot wrote it.
    EXPECT_TRUE(disk.has_key(k.key)) << k.key;
    EXPECT_EQ(disk.get_int(k.key), k.value) << k.key;
  }
  struct FloatKey {
    const char* key;
    float value;
  } floats[] = {{"Accelerometer", 1.2f}, {"MusicV", 0.5f}, {"AudioV", 0.5f},
                {"TiltDeadZone", 0.0f}, {"TiltCurve", 1.0f}};
  for (auto k : floats) EXPECT_EQ(disk.get_float(k.key), k.value) << k.key;
  // Reading these would give 0 whether or not they were written; only has_key can show that the
  // boot left them out.
  for (const char* absent : {"LevelSelected", "SelectedCar", "QuendalHighwayLevel", "ABS", "TC",
                             "TiltNeutralX", "TiltNeutralY", "TiltNeutralZ"})
    EXPECT_FALSE(disk.has_key(absent)) << absent;
}

TEST_F(Boot, AppliesTheStoredQualityAndLetsTheScreenSleep) {
  boot();
  // The 2 is the AntiAliasing default written during this same boot, so the defaults have to be in
  // the store before the quality is applied.
  EXPECT_EQ(render->quality_level, 2);
  EXPECT_TRUE(device->sleep_allowed());
  store->set_int("AntiAliasing", 4);
  store->save();
  open_store();
  // Set to false on the new device so that the true checked below can only come from the boot.
  device->set_sleep_allowed(false);  // as a race leaves it
  boot();
  EXPECT_EQ(render->quality_level, 4) << "applied even though the menu never opened";
  EXPECT_TRUE(device->sleep_allowed());
}

TEST_F(Boot, SecondBootWritesNoDefaults) {
  boot();
  // Values unlike the first-run 1.2 and 2, so a default written again would show.
  store->set_float("Accelerometer", 2.5f);
  store->set_int("AntiAliasing", 4);
  store->set_float("Level3ST", 41.0f);
  store->save();
  open_store();
  boot();
  EXPECT_EQ(store->get_float("Accelerometer"), 2.5f);
  EXPECT_EQ(store->get_int("AntiAliasing"), 4);
  EXPECT_EQ(store->get_float("Level3ST"), 41.0f);
}

// With all three markers at 22 no block runs, so the missing tilt and ghost keys have to be added
// one by one, by whether each key is present.
TEST_F(Boot, TiltAndGhostKeysAreAddedToAnOlderStoreAndThenKept) {
  // A store from before these keys: every block has run.
  for (const char* marker : {"OnlyOnce", "OnlyOnceA", "OnlyOnceV"}) store->set_int(marker, 22);
  store->set_float("TiltCurve", 2.0f);  // one of them already chosen
  store->save();
  open_store();
  boot();
  EXPECT_FLOAT_EQ(store->get_float("TiltDeadZone"), 0.0f);
  EXPECT_FLOAT_EQ(store->get_float("TiltCurve"), 2.0f);
  EXPECT_EQ(store->get_int("GhostCar"), 1);
  // 0 is a real choice here but also what a missing key reads as. The boot therefore has to test
  // for the key and not its value, or it would turn the ghost car on again at each start.
  store->set_int("GhostCar", 0);
  store->save();
  open_store();
  boot();
  EXPECT_EQ(store->get_int("GhostCar"), 0);
}

TEST_F(Boot, MissingLaterMarkersRunOnlyTheirBlocks) {
  store->set_int("OnlyOnce", 22);
  store->set_float("Level1YT", 77.0f);
  store->set_float("Level1ST", 55.0f);
  store->set_int("AntiAliasing", 4);
  store->set_float("MusicV", 0.1f);
  store->save();
  open_store();
  boot();
  // The stored 4 goes back to 2 although block 1 is marked as run, so a later block writes
  // AntiAliasing too.
  EXPECT_EQ(store->get_int("AntiAliasing"), 2);
  EXPECT_EQ(store->get_int("ControllingD"), 0);
  EXPECT_EQ(store->get_int("OnlyOnceA"), 22);
  EXPECT_EQ(store->get_int("OnlyOnceV"), 22);
  EXPECT_EQ(store->get_float("Level1YT"), 77.0f) << "block 1 did not run";
  EXPECT_EQ(store->get_float("Level1ST"), 55.0f);
  EXPECT_EQ(store->get_float("MusicV"), 0.1f);
  // Accelerometer belongs to block 1 and was not stored. The gap stays because this file was read
  // whole; the boot fills such gaps only after a recovery, as the damaged-file tests below show.
  EXPECT_FALSE(store->has_key("Accelerometer"));
}

// The marker is compared with exactly 22, so a key that is present with 21 counts as not run. The
// whole block then runs again and overwrites played values: Level7YT goes from 12 back to 300.
TEST_F(Boot, AMarkerOtherThan22RerunsTheFirstBlock) {
  boot();
  store->set_int("OnlyOnce", 21);
  store->set_float("Level7YT", 12.0f);
  store->set_float("Level7ST", 12.0f);
  store->set_int("AntiAliasing", 3);
  store->save();
  open_store();
  boot();
  EXPECT_EQ(store->get_float("Level7YT"), 300.0f);
  auto table = quendal::load_best_times(std::string(QUENDAL_CONTENT_DIR) + "/boot.json");
  EXPECT_EQ(store->get_float("Level7ST"), table[7]);
  EXPECT_EQ(store->get_int("OnlyOnce"), 22);
  // Only block 1 reruns here, and it resets 3 to 2, so AntiAliasing is among its keys as well as
  // those of a later block.
  EXPECT_EQ(store->get_int("AntiAliasing"), 2);
}

// The component is added by hand and given its table before the frame in which it runs. Three
// entries cover indices 0 to 2: level 2 gets 62, level 3 lies past the end and gets no ST key,
// while its YT key is still written because it needs no table.
TEST_F(Boot, AShortTableLeavesTheMissingBestTimesUnset) {
  auto& boot = e->world.create("Boot").add<quendal::FirstScene2BLoaded>();
  boot.BestTimeOfGame = {0.0f, 61.0f, 62.0f};
  frames(1);
  EXPECT_EQ(store->get_float("Level2ST"), 62.0f);
  EXPECT_FALSE(store->has_key("Level3ST"));
  EXPECT_EQ(store->get_float("Level3YT"), 300.0f);
}

TEST_F(Boot, AnUnreadableBootTableIsLoggedAndGivesAnEmptyTable) {
  std::filesystem::path bad = dir / "boot.json";
  // The stream is a temporary that closes at the end of this statement, so the cut-off text is on
  // disk before it is read. The array never ends, which makes the parse fail.
  std::ofstream(bad) << "{\"BestTimeOfGame\": [1, 2,";
  EXPECT_TRUE(quendal::load_best_times(bad).empty());
  EXPECT_EQ(log_lines_containing("boot.json"), 1);
}

namespace {

// A prefs.json as another program or a careless hand leaves it, read by the game's store.
void damage(const std::filesystem::path& file, const std::string& text) {
  // Replaces the whole file, and the temporary stream closes it before the function returns, so an
  // open_store() right after reads exactly this text.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

// All three markers are 22, so in a whole file the lost MusicV and Accelerometer would stay
// missing. It is recovered() that makes the boot fill each absent key while leaving the present
// ones alone.
TEST_F(Boot, ADamagedFileKeepsWhatWasRecoveredAndTheLostKeysGetFirstRunValues) {
  // The markers survived; "MusicV" cannot be read and the file ends inside "Accelerometer".
  damage(dir / "prefs.json",
         R"({"OnlyOnce": 22, "OnlyOnceA": 22, "OnlyOnceV": 22, "Level3ST": 41.5, "Level3YT": 52,)"
         R"( "AntiAliasing": 4, "QuendalHighwayLevel": 6, "MusicV": "loud", "Accelerometer": 1.)");
  open_store();
  ASSERT_TRUE(store->recovered());
  boot();
  EXPECT_EQ(e->scenes.current(), "MenuReal");
  auto table = quendal::load_best_times(std::string(QUENDAL_CONTENT_DIR) + "/boot.json");
  // The test never calls save() itself, so the values read from here on also show that the boot
  // saved its repairs.
  open_store();  // what the file holds now
  EXPECT_FLOAT_EQ(store->get_float("MusicV"), 0.5f) << "race music would be silent";
  EXPECT_FLOAT_EQ(store->get_float("Accelerometer"), 1.2f) << "no tilt";
  EXPECT_FLOAT_EQ(store->get_float("AudioV"), 0.5f);
  EXPECT_EQ(store->get_int("ControlSystem"), 2);
  EXPECT_FLOAT_EQ(store->get_float("Level4ST"), table[4]);
  EXPECT_FLOAT_EQ(store->get_float("Level4YT"), 300.0f);
  // Nothing recovered is overwritten.
  EXPECT_FLOAT_EQ(store->get_float("Level3ST"), 41.5f);
  EXPECT_FLOAT_EQ(store->get_float("Level3YT"), 52.0f);
  EXPECT_EQ(store->get_int("AntiAliasing"), 4);
  EXPECT_EQ(store->get_int("QuendalHighwayLevel"), 6);
}

// The text breaks off inside the name of the first marker, so none of the three survives. Run as
// usual, the blocks would put Level3YT back to 300 and ControllingD and RateGame back to 0; after
// a recovery only absent keys may be written.
TEST_F(Boot, LostMarkersDoNotResetWhatWasRecovered) {
  damage(dir / "prefs.json",
         R"({"Level3ST": 41.5, "Level3YT": 52.25, "Accelerometer": 2.5, "AntiAliasing": 3,)"
         R"( "ControllingD": 88, "RateGame": 99, "QuendalHighwayLevel": 6, "OnlyOnce)");
  open_store();
  ASSERT_TRUE(store->recovered());
  boot();
  open_store();
  EXPECT_FLOAT_EQ(store->get_float("Level3ST"), 41.5f) << "best times reset";
  EXPECT_FLOAT_EQ(store->get_float("Level3YT"), 52.25f);
  EXPECT_FLOAT_EQ(store->get_float("Accelerometer"), 2.5f);
  EXPECT_EQ(store->get_int("AntiAliasing"), 3);
  EXPECT_EQ(store->get_int("ControllingD"), 88);
  EXPECT_EQ(store->get_int("RateGame"), 99);
  // The boot has to restore the markers as well, or the next one would find a whole file without
  // them and run every block over the recovered values.
  for (const char* marker : {"OnlyOnce", "OnlyOnceA", "OnlyOnceV"}) EXPECT_EQ(store->get_int(marker), 22) << marker;
  EXPECT_FLOAT_EQ(store->get_float("MusicV"), 0.5f);
  // A later boot of the now whole file writes nothing.
  store->set_float("Accelerometer", 0.8f);
  store->save();
  open_store();
  EXPECT_FALSE(store->recovered());
  boot();
  EXPECT_FLOAT_EQ(store->get_float("Accelerometer"), 0.8f);
}

TEST_F(Boot, NumbersOfTheOtherTypeAreReadAsTheirNumbers) {
  damage(dir / "prefs.json",
         R"({"OnlyOnce": 22.0, "OnlyOnceA": 22, "OnlyOnceV": 22, "Accelerometer": 2, "AntiAliasing": 4.0, "MusicV": 1})");
  open_store();
  ASSERT_FALSE(store->recovered());
  boot();
  // Had 22.0 not matched the integer 22, block 1 would have run and written 300 here.
  EXPECT_FALSE(store->has_key("Level5YT")) << "22.0 marks block 1 as run";
  EXPECT_FLOAT_EQ(store->get_float("Accelerometer"), 2.0f);
  EXPECT_FLOAT_EQ(store->get_float("MusicV"), 1.0f);
  EXPECT_EQ(render->quality_level, 4);
}

TEST_F(Boot, AnUnreadableBootTableLeavesTheBestTimesToTheFirstBootThatCanReadIt) {
  const std::filesystem::path content = dir / "content";
  std::filesystem::create_directories(content);
  std::ofstream(content / "boot.json") << "{\"BestTimeOfGame\": [1, 2,";
  engine::set_content_dir(content);
  boot();
  // The override is taken back before the second boot, which has to find the real table.
  engine::set_content_dir({});
  // Block 1 is marked as run even though the best times could not be written. The second boot
  // therefore can't depend on the marker to supply them and has to look for the missing ST keys
  // themselves.
  EXPECT_EQ(store->get_int("OnlyOnce"), 22);
  EXPECT_FALSE(store->has_key("Level3ST"));
  EXPECT_FLOAT_EQ(store->get_float("Level3YT"), 300.0f);
  store->set_float("Level5ST", 45.0f);  // a finish before the table could be read
  store->save();
  open_store();
  boot();
  auto table = quendal::load_best_times(std::string(QUENDAL_CONTENT_DIR) + "/boot.json");
  EXPECT_FLOAT_EQ(store->get_float("Level3ST"), table[3]);
  EXPECT_FLOAT_EQ(store->get_float("Level50ST"), table[50]);
  EXPECT_FLOAT_EQ(store->get_float("Level5ST"), 45.0f) << "a time already there stays";
  EXPECT_FLOAT_EQ(store->get_float("Level3YT"), 300.0f);
}
