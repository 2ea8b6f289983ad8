// Level files written carelessly or to do harm: every one of them is refused with one
// clear, printable line naming the file, never an exception, an endless load or all the
// memory of the machine; and the documented limits of the format hold.
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "race/level/LevelLimits.h"
#include "race/level/LevelParser.h"
#include "tests/scenario/small_level.h"

namespace {

using nlohmann::json;
using levels_test::good_level;

// Swaps only the first match, so a case changes one place even when the same text occurs again
// later. Search texts must be spelt as dump() prints them, with no space after a colon.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // A search text that is not found has already failed the test by name. Calling replace at npos
  // would also throw, and since the text is built inside ASSERT_NO_THROW, that would look like an
  // exception from the parser.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One printable line: no control bytes, bounded.
void expect_one_clean_line(const std::string& line) {
  EXPECT_LT(line.size(), 400u) << line;
  // The cast matters where char is signed: a byte such as 0xC3 would be negative there, count as
  // below 0x20 and make UTF-8 text fail.
  EXPECT_TRUE(std::none_of(line.begin(), line.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
      << line;
}

// The text is a function, so each document, the one of over 16 MB included, is built only while
// its own test runs, where a failed replacement is reported against that test.
struct TextCase {
  const char* name;
  std::function<std::string()> text;
  const char* expected;  // the start of the first message
};

// GoogleTest prints a parameter with this in its messages; without it the struct would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << c.name; }

class HostileText : public ::testing::TestWithParam<TextCase> {};

TEST_P(HostileText, IsOneClearFaultNeverAnException) {
  const TextCase& c = GetParam();
  levels::LevelResult r;
  // Building the text, parsing it and assigning the result all happen inside the check, so a throw
  // from any of them ends the test here.
  ASSERT_NO_THROW(r = levels::parse_level(c.text(), "Level7.json"));
  ASSERT_FALSE(r.ok());
  ASSERT_FALSE(r.errors.empty());
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // test; what follows the expected part is left open.
  EXPECT_EQ(r.summary().rfind(c.expected, 0), 0u) << r.summary();
  for (const std::string& e : r.errors) expect_one_clean_line(e);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileText,
    ::testing::Values(
        TextCase{"number_beyond_double",
                 [] { return replaced(good_level().dump(), "\"density\":0.01", "\"density\":1e400"); },
                 "Level7.json: (top): not valid JSON: number overflow parsing '1e400'"},
        TextCase{"negative_number_beyond_double",
                 [] { return replaced(good_level().dump(), "\"level\":7", "\"level\":-1e400"); },
                 "Level7.json: (top): not valid JSON: number overflow"},
        TextCase{"whole_number_beyond_64_bits",
                 [] { return replaced(good_level().dump(), "\"level\":7", "\"level\":99999999999999999999999"); },
                 "Level7.json: level: out of range (1 to 999)"},
        TextCase{"whole_number_far_beyond_int",
                 [] { return replaced(good_level().dump(), "\"direction\":1", "\"direction\":1e300"); },
                 "Level7.json: obstacles[0].direction: out of range (0 to 3)"},
        TextCase{"broken_utf8_in_a_string",
                 [] { return replaced(good_level().dump(), "\"race\"", "\"ra\xff\xfe\""); },
                 "Level7.json: (top): not valid JSON (byte "},
        TextCase{"control_bytes_in_a_field_name",
                 [] { return replaced(good_level().dump(), "\"kind\":\"race\"", "\"kind\":\"race\",\"\\u001b[2J\\r\\nx\":1"); },
                 "Level7.json: ?[2J??x: unknown field"},
        TextCase{"very_long_field_name",
                 [] { return replaced(good_level().dump(), "\"kind\":\"race\"", "\"kind\":\"race\",\"" + std::string(100000, 'k') + "\":1"); },
                 "Level7.json: kkkkkkkkkk"},
        // A key given twice (the reader would keep the second without a word).
        TextCase{"a_second_finish",
                 [] {
                   // The replacement ends with the key it replaced, so the level's own finish
                   // still follows the inserted one and the object holds the key twice.
                   return replaced(good_level().dump(), "\"finish\":",
                                   "\"finish\":{\"placement\":{\"position\":[0,0,20],\"yaw\":0}},\"finish\":");
                 },
                 "Level7.json: finish: given twice"},
        TextCase{"a_road_point_with_two_widths",
                 [] { return replaced(good_level().dump(), "\"width\":12", "\"width\":12,\"width\":30"); },
                 "Level7.json: road.points[0].width: given twice"},
        TextCase{"nesting_a_hundred_thousand_deep",
                 [] { return std::string(100000, '[') + std::string(100000, ']'); },
                 "Level7.json: (top): expected an object"},
        TextCase{"nul_bytes", [] { return std::string("{\"level\"\0: 7}", 13); },
                 "Level7.json: (top): not valid JSON (byte "},
        TextCase{"empty_file", [] { return std::string(); }, "Level7.json: (top): not valid JSON (byte "},
        TextCase{"larger_than_a_level_may_be",
                 [] { return std::string(levels::kMaxLevelFileBytes + 1, ' '); },
                 "Level7.json: (top): file larger than 16 MB"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(HostileFileName, AnyNameIsReadWithoutFailing) {
  struct Case {
    const char* name;
    bool ok;
    const char* expected;
  };
  // The number in the name is compared by value: leading zeros before 7 still match level 7, and
  // 99999999999, too big for a 32-bit int, must appear in the message with every digit.
  for (Case c : {Case{"Level99999999999.json", false,
                      "Level99999999999.json: level: is 7 but the file is for level 99999999999"},
                 Case{"Level000000000000000000007.json", true, ""},
                 Case{"Level7.json", true, ""},
                 Case{"Level8\x1b[31m.json", true, ""},  // not of the LevelN form: no number check
                 Case{"Level8.json", false, "Level8.json: level: is 7 but the file is for level 8"}}) {
    levels::LevelResult r;
    ASSERT_NO_THROW(r = levels::parse_level(good_level().dump(), c.name)) << c.name;
    EXPECT_EQ(r.ok(), c.ok) << r.summary();
    if (!c.ok) {
      EXPECT_EQ(r.summary(), c.expected);
    }
  }
  // A name made of control bytes and no end is cleaned in the message.
  json bad = good_level();
  // Text in place of a number forces a fault, so there is a message with the file name in it to
  // examine.
  bad["fog"]["density"] = "thick";
  // The name alone is over 5000 bytes and the line must stay under 400, so the name has to be
  // shortened as well as cleaned.
  levels::LevelResult r = levels::parse_level(bad.dump(), std::string(5000, '\n') + "x.json");
  ASSERT_FALSE(r.ok());
  expect_one_clean_line(r.summary());
}

// --- the limits of the format -------------------------------------------------------------

struct LimitCase {
  const char* name;
  // Changes the case's own copy of the good level in place, so no case sees another's changes.
  std::function<void(json&)> grow;
  const char* expected;
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c) { return os << c.name; }

class FormatLimits : public ::testing::TestWithParam<LimitCase> {};

json many(const json& one, size_t n) {
  // Starting from an explicit array keeps n = 0 an empty list rather than null. The list is
  // complete before the caller assigns it, so `one` may refer into the very array being replaced.
  json list = json::array();
  for (size_t i = 0; i < n; ++i) list.push_back(one);
  return list;
}

// A zigzag of long straight legs across the whole world.
json zigzag(size_t points) {
  json list = json::array();
  // Odd points lie at x = 4900, even ones at -4900, and z grows by 190 a point. With 50 points
  // that is 49 legs of about 9802 each, some 480,000 in all, ending at z = 4410. Beyond 52 points
  // z would pass 4900.
  for (size_t i = 0; i < points; ++i)
    list.push_back({{"position", {i % 2 ? 4900.0 : -4900.0, 0.0, -4900.0 + 190.0 * static_cast<double>(i)}},
                    {"width", 12}});
  return list;
}

TEST_P(FormatLimits, AreFaultsNamingTheField) {
  const LimitCase& c = GetParam();
  json j = good_level();
  c.grow(j);
  levels::LevelResult r = levels::parse_level(j.dump(), "Level7.json");
  ASSERT_FALSE(r.ok());
  // Only the start is compared, as some messages go on with a figure worked out from the level.
  EXPECT_EQ(r.summary().rfind(c.expected, 0), 0u) << r.summary();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatLimits,
    ::testing::Values(
        LimitCase{"long_road_of_few_points", [](json& j) { j["road"]["points"] = zigzag(50); },
                  "Level7.json: road.points: road about "},
        LimitCase{"too_many_points",
                  [](json& j) {
                    json pts = json::array();
                    // The points lie 1 apart, so the road is just 1000 long and the number of
                    // points is what gets refused, not the length.
                    for (int i = 0; i < 1001; ++i) pts.push_back({{"position", {0, 0, i}}, {"width", 12}});
                    j["road"]["points"] = pts;
                  },
                  "Level7.json: road.points: 1001 points, at most 1000"},
        LimitCase{"too_many_decorations",
                  [](json& j) { j["decorations"] = many(j["decorations"][0], 5001); },
                  "Level7.json: decorations: 5001 items, at most 5000"},
        LimitCase{"too_many_obstacles", [](json& j) { j["obstacles"] = many(j["obstacles"][0], 101); },
                  "Level7.json: obstacles: 101 items, at most 100"},
        LimitCase{"too_many_reset_zones", [](json& j) { j["reset_zones"] = many(j["reset_zones"][0], 101); },
                  "Level7.json: reset_zones: 101 items, at most 100"},
        LimitCase{"too_many_deadly_zones",
                  [](json& j) {
                    j["deadly_zones"] = many({{"placement", {{"position", {0, -40, 150}}}}, {"size", {4, 4, 4}}, {"look", "drop"}}, 101);
                  },
                  "Level7.json: deadly_zones: 101 items, at most 100"},
        LimitCase{"too_many_ground_patches",
                  [](json& j) {
                    j["grounds"] = many({{"surface", "grass"}, {"placement", {{"position", {40, 0, 40}}}}, {"size", {5, 5}}}, 201);
                  },
                  "Level7.json: grounds: 201 items, at most 200"},
        LimitCase{"too_many_bridges",
                  [](json& j) { j["bridges"] = many({{"start", 10}, {"end", 20}, {"depth", 5}}, 51); },
                  "Level7.json: bridges: 51 items, at most 50"},
        LimitCase{"fine_ground_over_a_wide_margin",
                  [](json& j) {
                    j["terrain"]["cell_size"] = 1;
                    j["terrain"]["margin"] = 1000;
                  },
                  "Level7.json: terrain.cell_size: the ground would have "},
        LimitCase{"explicit_ground_too_large",
                  [](json& j) {
                    // 2000 x 2000 is 4,000,000 corners. The heights list is empty, yet the
                    // expected fault is the size, so the size must be judged before the heights
                    // are counted against it.
                    j["terrain"] = {{"cell_size", 1}, {"origin", {-50, -50}}, {"columns", 2000},
                                    {"rows", 2000}, {"heights", json::array()}};
                  },
                  "Level7.json: terrain.heights: 2000 x 2000 ground corners, at most 1000000"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The other side of the boundary: the table refuses one item too many, while exactly the maximum
// must pass. The table's rows run under the name Table/FormatLimits, so this plain test can share
// the suite name.
TEST(FormatLimits, CoursesAtTheLimitsAreAccepted) {
  json j = good_level();
  // The copies all stand in the same place, so this also relies on identical items not being a
  // fault.
  j["decorations"] = many(j["decorations"][0], levels::kMaxDecorations);
  j["obstacles"] = many(j["obstacles"][0], levels::kMaxObstacles);
  levels::LevelResult r = levels::parse_level(j.dump(), "Level7.json");
  EXPECT_TRUE(r.ok()) << r.summary();
}

}  // namespace
