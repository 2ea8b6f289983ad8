// Preference files that cannot be read: whatever is in them, the store starts, keeps the
// file aside, says so in one line, and keeps every value it can trust.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <ctime>

#include "engine/prefs/pref_store.h"
#include "prefs_fixture.h"

namespace {

using engine::PrefStore;
using engine::PrefValue;
using prefs_test::folder_names;
using prefs_test::read_text;
using prefs_test::write_text;

// Feeds damaged preference files to PrefStore and checks what it rescues, what it logs and what it
// leaves in the folder. Each row of kCases pairs the bytes of a file with the values that should
// survive, and one parameterized test runs the whole sequence on it: write, open, compare, find
// the copy set aside, open again. The second fixture covers what does not fit such a table, such
// as a file over the size limit, a FIFO or folder under the file's name, and several broken files
// in a row. The tests rely on the fixture's lines, which gathers the log output until it is
// cleared.
struct CorruptCase {
  const char* name;
  std::string content;
  engine::PrefMap recovered;
};

// Builds the inputs too long to write out, such as 100000 nested brackets that would exhaust the
// stack of a parser recursing once per level.
std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The rows fix where trust ends. A number counts once a comma or brace follows it: in a file cut
// after "2.5," b is kept, but after "2.5" and blanks it is dropped, as digits may be missing. A
// well-formed value of the wrong kind or range, such as 2147483648 or 3.5e38, costs only its own
// key and reading goes on. Broken syntax, invalid UTF-8 or a number like 1e400 ends the reading,
// so later keys are lost. A key given twice is dropped altogether, since neither value can be
// preferred.
const CorruptCase kCases[] = {
    {"empty file", "", {}},
    {"only whitespace", " \n\t", {}},
    {"garbage bytes", std::string("\x00\x13\xFF\xFEgarbage\x7F", 13), {}},
    {"an array", "[{\"a\": 1}]", {}},
    {"a number", "42", {}},
    {"a string", "\"{\\\"a\\\": 1}\"", {}},
    {"null", "null", {}},
    {"cut after a value", "{\"a\": 1, \"b\": 2.5,", {{"a", 1}, {"b", 2.5f}}},
    {"cut after a value and blanks", "{\"a\": 1, \"b\": 2.5 \n", {{"a", 1}}},
    {"cut inside a number", "{\"a\": 1, \"b\": 2.5, \"c\": 12", {{"a", 1}, {"b", 2.5f}}},
    {"cut inside a fraction", "{\"a\": 1, \"c\": 1.2", {{"a", 1}}},
    {"cut inside a key", "{\"a\": 1, \"b\": 2.5, \"c", {{"a", 1}, {"b", 2.5f}}},
    {"cut inside a negative int", "{\"a\": 1, \"b\": -12", {{"a", 1}}},
    {"cut inside a string value", "{\"a\": 1, \"s\": \"abc", {{"a", 1}}},
    {"garbage after a number", "{\"a\": 1, \"b\": 12x45, \"c\": 3}", {{"a", 1}}},
    {"text after the object", "{\"a\": 1, \"b\": 2.0} trailing", {{"a", 1}, {"b", 2.0f}}},
    {"two objects", "{\"a\": 1}{\"b\": 2}", {{"a", 1}}},
    {"string values", "{\"a\": \"1\", \"b\": 2, \"c\": \"x\"}", {{"b", 2}}},
    {"bool and null values", "{\"t\": true, \"f\": false, \"n\": null, \"k\": 5}", {{"k", 5}}},
    {"nested object", "{\"a\": {\"b\": 1, \"c\": {\"d\": 2}}, \"e\": 3.5}", {{"e", 3.5f}}},
    {"nested array", "{\"a\": [1, 2, [3]], \"e\": -4}", {{"e", -4}}},
    {"deep nesting",
     "{\"k\": 1, \"d\": " + repeat("[", 100000) + repeat("]", 100000) + "}",
     {{"k", 1}}},
    {"int above 32 bits", "{\"a\": 2147483648, \"b\": 2147483647}", {{"b", 2147483647}}},
    {"int below 32 bits", "{\"a\": -2147483649, \"b\": -2147483648}", {{"b", INT32_MIN}}},
    {"int above 64 bits", "{\"a\": 123456789012345678901234567890, \"b\": 1}", {{"b", 1}}},
    {"float above float range", "{\"a\": 3.5e38, \"b\": 1.0}", {{"b", 1.0f}}},
    {"float below float range", "{\"a\": 1e-50, \"b\": 1.0}", {{"b", 1.0f}}},
    {"float above double range", "{\"b\": 1.0, \"a\": 1e400, \"c\": 2}", {{"b", 1.0f}}},
    {"NaN", "{\"b\": 1, \"a\": NaN}", {{"b", 1}}},
    {"Infinity", "{\"b\": 1, \"a\": Infinity}", {{"b", 1}}},
    {"huge digits", "{\"b\": 1, \"a\": " + repeat("9", 200000) + ", \"c\": 2}", {{"b", 1}}},
    {"huge string value",
     "{\"b\": 1, \"a\": \"" + repeat("x", 200000) + "\", \"c\": 2}",
     {{"b", 1}, {"c", 2}}},
    {"duplicate key", "{\"a\": 1, \"b\": 2, \"a\": 3}", {{"b", 2}}},
    {"duplicate of a bad value", "{\"a\": \"x\", \"b\": 2, \"a\": 3}", {{"b", 2}}},
    {"invalid UTF-8 in a key", "{\"a\": 1, \"b\xFF\": 2, \"c\": 3}", {{"a", 1}}},
    {"overlong UTF-8 in a key", "{\"a\": 1, \"\xC0\xAF\": 2}", {{"a", 1}}},
    {"raw control character in a key", "{\"a\": 1, \"b\nc\": 2}", {{"a", 1}}},
    {"byte order mark only", "\xEF\xBB\xBF", {}},
};

class PrefCorruptFile : public prefs_test::PrefsFolder,
                        public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefCorruptFile, IsKeptAsideLoggedOnceAndTheTrustedValuesKept) {
  const auto& c = GetParam();
  write_text(file, c.content);
  // Taken before the store opens, so the time in the aside name can be bounded from both sides.
  const auto before = std::time(nullptr);

  PrefStore store(file);  // must not crash, hang or throw

  // The store holds exactly what could be trusted, types and bits included.
  ASSERT_EQ(store.keys().size(), c.recovered.size());
  // With the sizes already equal, finding each expected key also proves there are no extra ones.
  for (const auto& [key, value] : c.recovered) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.has_key(key));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      EXPECT_EQ(store.get_int(key), *i);
    } else {
      // Compares bits because == would take -0.0 for 0.0.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(store.get_float(key)),
                std::bit_cast<std::uint32_t>(std::get<float>(value)));
    }
  }

  // One warning, naming the file and where it went.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::warn);
  EXPECT_NE(lines[0].text.find("prefs.json could not be read"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find("kept it as prefs.json.corrupt-"), std::string::npos)
      << lines[0].text;
  EXPECT_EQ(lines[0].text.find('\n'), std::string::npos) << "one line";
  // Some rows hold 200000 characters in one value, so a message quoting its input in full would
  // fail here.
  EXPECT_LT(lines[0].text.size(), 400u) << "a short line, whatever the file held";

  // The original bytes are kept, under prefs.json.corrupt-<unix time>.
  std::filesystem::path aside;
  for (const auto& name : folder_names(dir)) {
    if (name.starts_with("prefs.json.corrupt-")) {
      EXPECT_TRUE(aside.empty()) << "only one file set aside";
      aside = dir / name;
    }
  }
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(read_text(aside), c.content);
  // The prefix "prefs.json.corrupt-" is 19 characters long, so the number starts at index 19. stol
  // stops at the first character that is not a digit, so a suffix after the time does no harm.
  const long stamp = std::stol(aside.filename().string().substr(19));
  EXPECT_GE(stamp, static_cast<long>(before));
  EXPECT_LE(stamp, static_cast<long>(std::time(nullptr)));

  // What was recovered is already back on disk in good form; nothing to recover means no
  // file, which reads the same.
  EXPECT_EQ(std::filesystem::exists(file), !c.recovered.empty());
  // Drops the warning of the first open, so that the check below sees only what the second one
  // logs.
  lines.clear();
  PrefStore again(file);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(again.keys(), store.keys());
  EXPECT_FALSE(again.has_unsaved_changes());
}

INSTANTIATE_TEST_SUITE_P(Contents, PrefCorruptFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs unique names, so "invalid UTF-8 in a key" becomes
                           // invalid_UTF_8_in_a_key. Two row names that differ only in punctuation
                           // would clash.
                           std::string name;
                           for (char ch : std::string(info.param.name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

class PrefUnreadableFile : public prefs_test::PrefsFolder {};

TEST_F(PrefUnreadableFile, ATooLargeFileIsSetAsideUnread) {
  // Valid JSON, 19 bytes over the limit. The key a would be readable, so an empty store shows that
  // size alone decided.
  write_text(file, "{\"a\": 1, \"pad\": \"" + std::string(PrefStore::max_file_size, ' ') + "\"}");
  PrefStore store(file);
  EXPECT_TRUE(store.keys().empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("larger than"), std::string::npos) << lines[0].text;
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Opening a FIFO for reading normally blocks until a writer appears, and here none ever does; a
// store that simply opened its path would stop the test run.
TEST_F(PrefUnreadableFile, AFifoOrFolderInItsPlaceDoesNotHang) {
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "fifo" : "folder");
    lines.clear();
    if (fifo) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(file);
    }
    PrefStore store(file);
    EXPECT_TRUE(store.keys().empty());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file)) << "moved aside";
    // The name must be free again after the move, so an ordinary save has to work at once.
    store.set_int("K", 1);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(PrefStore(file).get_int("K"), 1);
    // Frees the name for the next round, where create_directory would fail on an existing file.
    std::filesystem::remove(file);
  }
}

TEST_F(PrefUnreadableFile, EachBrokenFileGetsItsOwnAsideName) {
  // Three opens usually fall within one second, so the time alone cannot keep the names apart; a
  // name used twice would lose one of the contents checked below.
  for (int i = 0; i < 3; ++i) {
    write_text(file, "broken " + std::to_string(i));
    PrefStore store(file);
  }
  std::vector<std::string> kept;
  // Nothing is recovered from these files, so no new prefs.json is written and the folder holds
  // just the copies set aside.
  for (const auto& name : folder_names(dir)) kept.push_back(read_text(dir / name));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"broken 0", "broken 1", "broken 2"}));
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(PrefUnreadableFile, AMissingFileIsAnEmptyStoreWithoutALogLine) {
  PrefStore store(file);
  EXPECT_TRUE(store.keys().empty());
  EXPECT_TRUE(lines.empty());
  // Opening alone must not create the file.
  EXPECT_TRUE(folder_names(dir).empty());
}

TEST_F(PrefUnreadableFile, KeysFromTheFileCannotForgeLogLines) {
  // The file holds the JSON escapes, which are valid and decode to a real newline and a real
  // escape character. The string value makes the entry untrusted, so the store has a reason to
  // log; the key must not split that line or send control codes to a terminal.
  write_text(file, "{\"a\\nprefs: all good\\u001b[2J\": \"x\"}");
  PrefStore store(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.find('\n'), std::string::npos);
  EXPECT_EQ(lines[0].text.find('\x1b'), std::string::npos);
}

}  // namespace
