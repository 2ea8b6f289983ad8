// The preference store: values, types, the file it writes and when it writes it.
#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "prefs_fixture.h"

namespace {

using engine::PrefStore;
using prefs_test::folder_names;
using prefs_test::read_text;
using prefs_test::write_text;

// Adds to the shared folder fixture a way to tell whether a save put a new file on disk. The tests
// also lean on the inherited lines, the log lines caught so far, to prove that an operation stayed
// silent or spoke exactly once.
class PrefStoreTest : public prefs_test::PrefsFolder {
 protected:
  // The save test counts on a new file taking the old one's place, which changes this number; a
  // rewrite in place would keep it. If stat fails the test is marked failed but goes on with 0.
  ino_t inode() const {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
  }
};

// ---- values and types ------------------------------------------------------------------

TEST_F(PrefStoreTest, MissingKeysReadZeroAndAKeyHoldsOneType) {
  PrefStore store(file);
  EXPECT_FALSE(store.has_key("Nothing"));
  EXPECT_EQ(store.get_int("Nothing"), 0);
  EXPECT_EQ(store.get_float("Nothing"), 0.0f);

  store.set_int("K", 7);
  EXPECT_TRUE(store.has_key("K"));
  EXPECT_EQ(store.get_int("K"), 7);
  EXPECT_EQ(store.get_float("K"), 7.0f) << "an int key read as float reads as its number";

  store.set_float("K", 2.5f);
  EXPECT_EQ(store.get_float("K"), 2.5f);
  EXPECT_EQ(store.get_int("K"), 2) << "setting a float replaces the int; read as int it is cut toward zero";

  store.set_int("K", 3);
  EXPECT_EQ(store.get_int("K"), 3);
  EXPECT_EQ(store.get_float("K"), 3.0f);

  ASSERT_TRUE(store.save());
  PrefStore again(file);
  EXPECT_EQ(again.get_int("K"), 3);
  // Looks at the stored variant because get_int would also turn a float 3.0 into 3 and hide a lost
  // type.
  EXPECT_TRUE(std::holds_alternative<std::int32_t>(again.values().at("K"))) << "the type survives the file";
}

TEST_F(PrefStoreTest, ANumberOfTheOtherTypeInTheFileReadsAsThatNumber) {
  // Written by hand or by another program: whole numbers where the game keeps floats and
  // the other way round.
  write_text(file, R"({"Accelerometer": 2, "OnlyOnce": 22.0, "Cut": -2.75, "Huge": 3e9, "Tiny": -3e9})");
  PrefStore store(file);
  EXPECT_FALSE(store.recovered()) << "a clean file";
  EXPECT_EQ(store.get_float("Accelerometer"), 2.0f);
  EXPECT_EQ(store.get_int("OnlyOnce"), 22);
  // Cut toward zero, -2.75 gives -2; rounding down would give -3.
  EXPECT_EQ(store.get_int("Cut"), -2);
  // 3e9 is above INT_MAX (2147483647), and casting such a float to int is undefined in C++, so the
  // range has to be checked before the cast. The answer is 0, not the nearest limit.
  EXPECT_EQ(store.get_int("Huge"), 0) << "no integer holds it";
  EXPECT_EQ(store.get_int("Tiny"), 0);
  EXPECT_EQ(store.get_float("Huge"), 3e9f);
}

struct RoundTrip {
  const char* key;
  engine::PrefValue value;
};

// An empty subclass gives the round-trip tests a suite name of their own, so a test filter can
// pick them out.
class PrefRoundTrip : public PrefStoreTest {};

TEST_F(PrefRoundTrip, EveryValueReadsBackBitForBitAfterSaveAndReopen) {
  // Values that break a careless writer or reader. 16777217 is 2^24 + 1, which a float can't hold,
  // so an int passed through float would come back as 16777216. 16777216.0f is whole yet must stay
  // a float, and the denormal is lost if small numbers are flushed to zero.
  const RoundTrip cases[] = {
      {"zero", 0},
      {"int_min", INT_MIN},
      {"int_max", INT_MAX},
      {"minus_one", -1},
      {"two_pow_24_plus_1", 16777217},
      {"f_tenth", 0.1f},
      {"f_two", 2.0f},
      {"f_tiny", 1e-30f},
      {"f_huge", 3.4e38f},
      {"f_max", std::numeric_limits<float>::max()},
      {"f_lowest", std::numeric_limits<float>::lowest()},
      {"f_denorm_min", std::numeric_limits<float>::denorm_min()},
      {"f_norm_min", std::numeric_limits<float>::min()},
      {"f_neg_zero", -0.0f},
      {"f_pos_zero", 0.0f},
      {"f_int_like", 16777216.0f},
      {"f_third", 1.0f / 3.0f},
      {"f_negative", -1234.5678f},
      {"f_best_time", 45.5f},
      {"f_sensitivity", 1.2f},
      {"f_next_after_one", std::nextafter(1.0f, 2.0f)},
  };
  {
    // The writing store lives in its own block, so what the second store returns can come from the
    // file alone.
    PrefStore store(file);
    for (const auto& c : cases) {
      if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
        store.set_int(c.key, *i);
      } else {
        store.set_float(c.key, std::get<float>(c.value));
      }
    }
    ASSERT_TRUE(store.save());
  }
  PrefStore again(file);
  // The streamed message is evaluated on failure only, so front() is not called on an empty list.
  EXPECT_TRUE(lines.empty()) << lines.front().text;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Stops here for a missing key: it would read as 0 and pass the "zero" case, and at() below
    // would throw.
    ASSERT_TRUE(again.has_key(c.key));
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
      EXPECT_EQ(again.get_int(c.key), *i);
    } else {
      // Compares bits because == takes -0.0f and 0.0f as equal and would miss a lost sign.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(again.get_float(c.key)),
                std::bit_cast<std::uint32_t>(std::get<float>(c.value)));
      // get_float converts int entries too, so 2.0f written as a bare 2 would pass the bit check
      // above.
      EXPECT_TRUE(std::holds_alternative<float>(again.values().at(c.key))) << "a float must not come back as an int";
    }
  }
}

TEST_F(PrefRoundTrip, KeysWithQuotesControlCharactersAndUnicodeSurvive) {
  // The empty string is a key like the others. The last key needs its explicit length of 10, since
  // building a string from a plain literal would stop at the nul and leave "nul".
  const std::string keys[] = {"",           "with \"quotes\"",  "back\\slash",
                              "new\nline",  "tab\there",        "bell\x07",
                              "Zo\xC3\xAB", "\xF0\x9F\x9A\x97", std::string("nul\0inside", 10)};
  {
    PrefStore store(file);
    int n = 0;
    // Keys get 1 to 9 in array order, so swapped or merged keys show up. 0 is left out because a
    // missing key reads as 0.
    for (const auto& k : keys) store.set_int(k, ++n);
    ASSERT_TRUE(store.save());
  }
  PrefStore again(file);
  EXPECT_TRUE(lines.empty());
  int n = 0;
  for (const auto& k : keys) EXPECT_EQ(again.get_int(k), ++n) << k;
  EXPECT_EQ(again.keys().size(), std::size(keys));
}

// ---- the file --------------------------------------------------------------------------

TEST_F(PrefStoreTest, FileIsOneSortedObjectWithIntegersAndFloatsTellingTheirType) {
  // The keys go in unsorted, so the order in the text below has to come from the store.
  PrefStore store(file);
  store.set_float("MusicV", 0.5f);
  store.set_int("AntiAliasing", 2);
  store.set_float("Level1ST", 300.0f);
  store.set_float("Accelerometer", 1.2f);
  store.set_float("Tiny", 1e-30f);
  store.set_float("NegZero", -0.0f);
  store.set_int("Big", 16777217);
  ASSERT_TRUE(store.save());

  // The text itself carries the type: 300.0f keeps its ".0", and 1e-30 is marked as a float by its
  // exponent. 1.2f is written with just enough digits to read back the same, not as the longer
  // decimal it really holds.
  EXPECT_EQ(read_text(file),
            "{\n"
            "  \"Accelerometer\": 1.2,\n"
            "  \"AntiAliasing\": 2,\n"
            "  \"Big\": 16777217,\n"
            "  \"Level1ST\": 300.0,\n"
            "  \"MusicV\": 0.5,\n"
            "  \"NegZero\": -0.0,\n"
            "  \"Tiny\": 1e-30\n"
            "}\n");

  // Any JSON reader sees the same types.
  auto doc = nlohmann::json::parse(read_text(file));
  EXPECT_TRUE(doc["AntiAliasing"].is_number_integer());
  EXPECT_TRUE(doc["Level1ST"].is_number_float());
  EXPECT_TRUE(doc["NegZero"].is_number_float());
}

TEST_F(PrefStoreTest, AHandWrittenFileInAnyValidLayoutReadsWithoutComplaint) {
  // Unsorted, compact, other spellings of numbers, a byte order mark: still our data.
  write_text(file,
             "\xEF\xBB\xBF{\"b\":1,\"a\":2.5e0,\r\n\t\"c\" : -0.0 , \"d\":1E2,"
             "\"e\":-7,\"f\":0.1000000000000000055511151231257827,\"g\":1e-45}");
  PrefStore store(file);
  EXPECT_TRUE(lines.empty()) << lines.front().text;
  EXPECT_EQ(store.get_int("b"), 1);
  EXPECT_EQ(store.get_float("a"), 2.5f);
  // A plain comparison with 0.0f would pass for either sign, so the sign bit is read.
  EXPECT_TRUE(std::signbit(store.get_float("c")));
  EXPECT_EQ(store.get_float("d"), 100.0f);
  EXPECT_EQ(store.get_int("e"), -7);
  EXPECT_EQ(store.get_float("f"), 0.1f);
  // 1e-45 is a little below the smallest float, about 1.4e-45, but nearer to it than to zero. It
  // must round up to that value and not count as an underflow.
  EXPECT_EQ(store.get_float("g"), std::numeric_limits<float>::denorm_min());
  EXPECT_FALSE(store.has_unsaved_changes()) << "reading is not a change";
}

TEST_F(PrefStoreTest, EmptyStoreWritesAnEmptyObject) {
  PrefStore store(file);
  // Setting and deleting leaves the store empty but changed; an untouched store would write no
  // file at all.
  store.set_int("a", 1);
  store.delete_key("a");
  ASSERT_TRUE(store.save());
  EXPECT_EQ(read_text(file), "{}\n");
  PrefStore again(file);
  EXPECT_TRUE(again.keys().empty());
  EXPECT_TRUE(lines.empty());
}

TEST_F(PrefStoreTest, SaveWritesOnlyWhenSomethingChanged) {
  PrefStore store(file);
  // True means nothing is left to save, not that a file was written.
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed: no file is made";

  store.set_int("A", 1);
  store.set_float("F", 0.0f);
  ASSERT_TRUE(store.save());
  const ino_t first = inode();

  // One action on the store. The writes flag is the expected answer twice: for has_unsaved_changes
  // before the save, and for whether the save replaced the file.
  struct Step {
    const char* what;
    std::function<void(PrefStore&)> act;
    bool writes;
  };
  // The steps share one store and build on each other, so their order matters: "changed int"
  // leaves A at 2, which lets the later 2.0f differ in type alone, and B is created before it is
  // deleted. Zero to negative zero must count as a change although the two compare equal.
  const Step steps[] = {
      {"plain save", [](PrefStore&) {}, false},
      {"same int again", [](PrefStore& s) { s.set_int("A", 1); }, false},
      {"same float again", [](PrefStore& s) { s.set_float("F", 0.0f); }, false},
      {"deleting a missing key", [](PrefStore& s) { s.delete_key("None"); }, false},
      {"changed int", [](PrefStore& s) { s.set_int("A", 2); }, true},
      {"zero to negative zero", [](PrefStore& s) { s.set_float("F", -0.0f); }, true},
      {"same value, other type", [](PrefStore& s) { s.set_float("A", 2.0f); }, true},
      {"new key", [](PrefStore& s) { s.set_int("B", 0); }, true},
      {"deleted key", [](PrefStore& s) { s.delete_key("B"); }, true},
      {"changed and changed back",
       [](PrefStore& s) {
         // The contents end up as they were last saved, yet a write is expected: a change is noted
         // when it happens, not worked out by comparing with the file.
         s.set_int("C", 1);
         s.delete_key("C");
       },
       true},
  };
  // Each step is compared with the save just before it and not with the first one, as a file
  // system may hand out a freed inode number again.
  ino_t last = first;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(store);
    EXPECT_EQ(store.has_unsaved_changes(), step.writes);
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.has_unsaved_changes());
    const ino_t now = inode();
    EXPECT_EQ(now != last, step.writes);
    last = now;
    EXPECT_EQ(folder_names(dir), std::vector<std::string>{"prefs.json"}) << "no temporary left";
  }

  // A freshly opened store has nothing to save either.
  PrefStore reopened(file);
  ASSERT_TRUE(reopened.save());
  EXPECT_EQ(inode(), last);
}

TEST_F(PrefStoreTest, UnsavedWritesAreNotOnDisk) {
  {
    // The store is destroyed with two changes pending, and its destructor must not save them.
    PrefStore store(file);
    store.set_int("Saved", 1);
    ASSERT_TRUE(store.save());
    store.set_int("Unsaved", 2);
    store.set_int("Saved", 5);
  }
  PrefStore again(file);
  EXPECT_EQ(again.get_int("Saved"), 1);
  EXPECT_FALSE(again.has_key("Unsaved"));
}

TEST_F(PrefStoreTest, ReopenDropsUnsavedChangesAndLoadsTheNewFile) {
  const auto other = dir / "other.json";
  write_text(other, "{\"X\": 4}");
  PrefStore store(file);
  // Left unsaved on purpose: it must neither survive the switch to the other file nor mark the
  // newly loaded store as changed.
  store.set_int("Y", 1);
  EXPECT_TRUE(store.open(other));
  EXPECT_EQ(store.get_int("X"), 4);
  EXPECT_FALSE(store.has_key("Y"));
  EXPECT_FALSE(store.has_unsaved_changes());
  EXPECT_EQ(store.file(), other);
}

TEST_F(PrefStoreTest, SaveMakesAMissingFolder) {
  // Two folder levels are missing, so making just the last one would not be enough.
  const auto nested = dir / "a" / "b" / "prefs.json";
  PrefStore store(nested);
  store.set_int("K", 1);
  ASSERT_TRUE(store.save());
  EXPECT_EQ(PrefStore(nested).get_int("K"), 1);
}

TEST_F(PrefStoreTest, LeftoverTemporariesAreRemovedOnOpenAndOtherFilesKept) {
  write_text(file, "{\"K\": 1}");
  // Holds a different value for K and is cut short, so reading it in place of the real file would
  // show.
  write_text(dir / "prefs.json.tmp-4242-0", "{\"K\": 2");
  write_text(dir / "prefs.json.tmp-1-17", "");
  write_text(dir / "prefs.json.bak", "mine");
  write_text(dir / "screenshot.png", "png");
  PrefStore store(file);
  EXPECT_EQ(store.get_int("K"), 1);
  EXPECT_EQ(folder_names(dir),
            (std::vector<std::string>{"prefs.json", "prefs.json.bak", "screenshot.png"}));
  EXPECT_TRUE(lines.empty());
}

// ---- failures --------------------------------------------------------------------------

TEST_F(PrefStoreTest, AFailingSaveSaysSoKeepsTheChangesAndLogsEachLostChange) {
  // A plain file where the folder should be: no temporary can be made (even as root).
  const auto blocker = dir / "blocked";
  write_text(blocker, "x");
  // Opening under the blocker must log nothing itself, since the counts below start with the first
  // failed save.
  PrefStore store(blocker / "prefs.json");
  store.set_int("K", 1);
  EXPECT_FALSE(store.save());
  EXPECT_FALSE(store.save());
  ASSERT_EQ(lines.size(), 1u) << "a retry of the same changes is not logged again";
  EXPECT_EQ(lines[0].level, engine::LogLevel::warn);
  EXPECT_NE(lines[0].text.find("could not save"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find("Not a directory"), std::string::npos) << "the folder's own fault: " << lines[0].text;
  // A new change after a reported failure makes the next failed save worth a second log line.
  store.set_int("K", 2);
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(store.has_unsaved_changes());
  ASSERT_EQ(lines.size(), 2u) << "a change lost with the rest is logged";

  // Once the disk is usable again the pending changes go out, and the log says so.
  std::filesystem::remove(blocker);
  // With the blocker gone, this save has to create the folder of that name before it can write.
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(store.has_unsaved_changes());
  EXPECT_EQ(PrefStore(blocker / "prefs.json").get_int("K"), 2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].level, engine::LogLevel::info);
}

TEST_F(PrefStoreTest, WritesTheFileCouldNotHoldAreRefusedWithALogLine) {
  PrefStore store(file);
  store.set_float("F", 1.5f);
  ASSERT_TRUE(store.save());

  // JSON has no number for NaN or the infinities.
  const float bad_floats[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
  for (float f : bad_floats) {
    store.set_float("F", f);
    EXPECT_EQ(store.get_float("F"), 1.5f) << "the earlier value stays";
    store.set_float("New", f);
    EXPECT_FALSE(store.has_key("New"));
  }
  // The byte 0xFF can't occur in valid UTF-8, which JSON text has to be.
  store.set_int("bad\xFFkey", 1);
  store.set_int("\xED\xA0\x80", 1);  // a UTF-16 surrogate written as UTF-8
  EXPECT_FALSE(store.has_key("bad\xFFkey"));
  EXPECT_FALSE(store.has_key("\xED\xA0\x80"));
  EXPECT_FALSE(store.has_unsaved_changes());
  // Each of the three floats is refused twice, for F and for New, and each bad key once: 2 * 3 + 2
  // = 8 lines.
  EXPECT_EQ(lines.size(), 2u * std::size(bad_floats) + 2u);

  // The file stays readable.
  ASSERT_TRUE(store.save());
  PrefStore again(file);
  EXPECT_EQ(again.get_float("F"), 1.5f);
  EXPECT_EQ(again.keys(), std::vector<std::string>{"F"});
}

TEST_F(PrefStoreTest, AMemoryOnlyStoreWorksWithoutAFile) {
  PrefStore store;
  store.set_int("K", 3);
  EXPECT_EQ(store.get_int("K"), 3);
  // With no file to write, save still succeeds and clears the pending mark, so callers need no
  // special case for such a store.
  EXPECT_TRUE(store.save());
  EXPECT_FALSE(store.has_unsaved_changes());
  EXPECT_TRUE(folder_names(dir).empty());
}

// ---- wiring ----------------------------------------------------------------------------

TEST_F(PrefStoreTest, AttachRegistersTheServiceAndDetachRemovesOnlyItself) {
  engine::Engine e;
  PrefStore a(file), b;
  a.attach(e);
  EXPECT_EQ(e.services.get<PrefStore>(), &a);
  // b was never attached, so detach has to check that the registered store is itself before
  // removing it.
  b.detach(e);
  EXPECT_EQ(e.services.get<PrefStore>(), &a) << "another store's detach leaves it alone";
  a.detach(e);
  EXPECT_EQ(e.services.get<PrefStore>(), nullptr);
}

}  // namespace
