// The level format: every fault in a file is named with the file and the field, a good
// file reads back as written, and the road and ground derived from a level are where the
// car needs them.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <unistd.h>
#include <vector>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "race/level/LevelParser.h"
#include "race/level/LevelWriter.h"
#include "race/level/RoadPath.h"
#include "race/level/TerrainField.h"
#include "tests/scenario/small_level.h"

namespace {

using nlohmann::json;
using levels_test::good_level;

// One row of the fault table: a spoiler that damages a sound level in one respect, and the message
// the parser must then give. The name does double duty as the test's name, so it has to be unique
// and hold only letters, digits and underscores.
struct FaultCase {
  const char* name;
  // Edits the JSON in place. Each run starts from a fresh copy, so a spoiler may erase or
  // overwrite whatever it likes without touching other rows.
  std::function<void(json&)> spoil;
  const char* expected;  // the message, or its start when it ends in "*"
};

// Lets GoogleTest print a failing parameter by its name. Without it the struct, which holds a
// std::function, would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }

// Needs no set-up of its own: the level is built, spoiled and parsed inside the test body.
class LevelFaults : public ::testing::TestWithParam<FaultCase> {};

// Spoils a good level, turns it into text and parses it under the name Level7.json, so the fault
// goes through the same text route as a file's contents. The name matters, because the parser
// checks the level's number against it.
TEST_P(LevelFaults, AreNamedWithFileAndField) {
  const FaultCase& c = GetParam();
  json j = good_level();
  c.spoil(j);
  levels::LevelResult r = levels::parse_level(j.dump(), "Level7.json");
  ASSERT_FALSE(r.ok());
  // Checked apart from ok(): a result that failed without giving any reason would be no help to
  // whoever wrote the level.
  ASSERT_FALSE(r.errors.empty());
  std::string expected = c.expected;
  // The star is a mark of this table and is no part of the message. "deadly_zones[0]: covers the
  // road at *" loses its last character, and the rest need only begin the error, so the measured
  // place that follows may vary.
  bool prefix = !expected.empty() && expected.back() == '*';
  if (prefix) expected.pop_back();
  // The expected message may stand anywhere in the list. One piece of damage can upset several
  // checks, so extra errors do not fail the row.
  bool found = false;
  // Calling rfind with position 0 looks for a match only at the very start, which makes it a
  // "starts with" test. A plain entry without the star must match the whole error.
  for (const std::string& e : r.errors)
    found = found || (prefix ? e.rfind(expected, 0) == 0 : e == expected);
  EXPECT_TRUE(found) << "got: " << r.summary();
  // The summary is what gets shown in one line, so it must lead with the file even when the error
  // looked for is not the first in the list.
  EXPECT_EQ(r.summary().rfind("Level7.json: ", 0), 0u);
}

// Each row becomes a test of its own, named by the function at the end. To add a rule to the
// parser, add a row here whose spoiler breaks that rule.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelFaults,
    ::testing::Values(
        FaultCase{"direction_not_a_number", [](json& j) { j["obstacles"][0]["direction"] = "sideways"; },
                  "Level7.json: obstacles[0].direction: expected a number"},
        FaultCase{"direction_out_of_range", [](json& j) { j["obstacles"][0]["direction"] = 7; },
                  "Level7.json: obstacles[0].direction: out of range (0 to 3)"},
        FaultCase{"direction_fraction", [](json& j) { j["obstacles"][0]["direction"] = 1.5; },
                  "Level7.json: obstacles[0].direction: expected a whole number"},
        FaultCase{"obstacle_kind", [](json& j) { j["obstacles"][0]["kind"] = "bouncing"; },
                  "Level7.json: obstacles[0].kind: expected one of moving, gliding"},
        FaultCase{"negative_speed", [](json& j) { j["obstacles"][0]["speed"] = -2; },
                  "Level7.json: obstacles[0].speed: out of range (0 to 50)"},
        FaultCase{"misspelt_field", [](json& j) { j["obstacles"][0]["sped"] = 2; },
                  "Level7.json: obstacles[0].sped: unknown field"},
        FaultCase{"reset_zone_without_placement", [](json& j) { j["reset_zones"][0].erase("reset"); },
                  "Level7.json: reset_zones[0].reset: missing"},
        FaultCase{"reset_placement_off_road",
                  [](json& j) { j["reset_zones"][0]["reset"]["position"] = {40, 0.6, 50}; },
                  "Level7.json: reset_zones[0].reset.position: not on the road"},
        FaultCase{"obstacle_reset_off_road",
                  [](json& j) { j["obstacles"][0]["reset"]["position"] = {0, 30, 30}; },
                  "Level7.json: obstacles[0].reset.position: not on the road"},
        FaultCase{"start_off_road", [](json& j) { j["start"]["position"] = {-30, 0.6, 10}; },
                  "Level7.json: start.position: not on the road"},
        FaultCase{"one_road_point", [](json& j) { j["road"]["points"] = json::array({j["road"]["points"][0]}); },
                  "Level7.json: road.points: expected at least 2 points"},
        FaultCase{"no_road", [](json& j) { j.erase("road"); }, "Level7.json: road: missing"},
        FaultCase{"narrow_road", [](json& j) { j["road"]["points"][1]["width"] = 2; },
                  "Level7.json: road.points[1].width: out of range (4 to 40)"},
        FaultCase{"repeated_point", [](json& j) { j["road"]["points"][1]["position"] = {0, 0, 0.2}; },
                  "Level7.json: road.points[1].position: repeats the point before it"},
        FaultCase{"two_numbers_for_a_position", [](json& j) { j["start"]["position"] = {0, 1}; },
                  "Level7.json: start.position: expected 3 numbers"},
        FaultCase{"colour_out_of_range", [](json& j) { j["sky"]["top"][1] = 2; },
                  "Level7.json: sky.top[1]: out of range (0 to 1)"},
        FaultCase{"fog_density_text", [](json& j) { j["fog"]["density"] = "thick"; },
                  "Level7.json: fog.density: expected a number"},
        FaultCase{"rain_not_bool", [](json& j) { j["rain"] = 1; },
                  "Level7.json: rain: expected true or false"},
        FaultCase{"kind_unknown", [](json& j) { j["kind"] = "arcade"; },
                  "Level7.json: kind: expected one of race, tutorial"},
        FaultCase{"number_not_the_file", [](json& j) { j["level"] = 3; },
                  "Level7.json: level: is 3 but the file is for level 7"},
        FaultCase{"no_finish", [](json& j) { j.erase("finish"); }, "Level7.json: finish: missing"},
        FaultCase{"finish_off_the_road",
                  [](json& j) { j["finish"]["placement"]["position"] = {150, 3, 400}; },
                  "Level7.json: finish.placement.position: not across the road"},
        FaultCase{"bridge_past_the_end", [](json& j) { j["bridges"][0]["end"] = 5000; },
                  "Level7.json: bridges[0].end: beyond the end of the road"},
        FaultCase{"bridge_backwards", [](json& j) { j["bridges"][0]["end"] = 100; },
                  "Level7.json: bridges[0].end: must be beyond start"},
        FaultCase{"deadly_zone_on_the_road",
                  [](json& j) { j["deadly_zones"][0]["placement"]["position"] = {0, 0, 60}; },
                  "Level7.json: deadly_zones[0]: covers the road at *"},
        FaultCase{"water_on_the_road",
                  [](json& j) { j["reset_zones"][0]["placement"]["position"] = {4, 0, 90}; },
                  "Level7.json: reset_zones[0]: covers the road at *"},
        // Fair courses: blocks keep out of zones and the finish, checkpoints out of harm's
        // way, room to stop after the finish, no warning sign beside the road.
        FaultCase{"block_sweeps_through_the_finish",
                  [](json& j) {
                    // Both the place and the direction change: the good level's block has
                    // direction 1, and only with the new pair does its sweep reach across the
                    // finish.
                    j["obstacles"][0]["placement"] = {{"position", {150, 1, 262}}, {"yaw", 0}};
                    j["obstacles"][0]["direction"] = 3;
                  },
                  "Level7.json: obstacles[0]: sweeps through finish"},
        FaultCase{"block_sweeps_through_a_reset_zone",
                  [](json& j) {
                    // The reset zone is 90 m along the road, so z 90 sets the block level with it.
                    j["obstacles"][0]["placement"]["position"] = {-8, -1, 90};
                    // The good level's sweep is 16 m; 40 m carries the block far enough to enter
                    // the zone.
                    j["obstacles"][0]["distance"] = 40;
                  },
                  "Level7.json: obstacles[0]: sweeps through reset_zones[0]"},
        FaultCase{"block_sweeps_through_a_deadly_zone",
                  [](json& j) {
                    // Height counts here as well as plan position: y -22 puts the block down in
                    // the gorge under the bridge, where the deadly zone lies clear of the road.
                    j["obstacles"][0]["placement"]["position"] = {-30, -22, 140};
                    j["obstacles"][0]["distance"] = 12;
                  },
                  "Level7.json: obstacles[0]: sweeps through deadly_zones[0]"},
        FaultCase{"checkpoint_inside_its_own_mud",
                  [](json& j) {
                    // The good level's zone is water beside the road; this row makes it mud and
                    // lays it across the middle of the road.
                    j["reset_zones"][0]["look"] = "mud";
                    j["reset_zones"][0]["placement"]["position"] = {0, 0, 90};
                    // The checkpoint is 5 m beyond the zone's centre (z 95 against z 90), which is
                    // still inside its box.
                    j["reset_zones"][0]["reset"]["position"] = {0, 0.6, 95};
                  },
                  "Level7.json: reset_zones[0].reset: inside reset_zones[0]"},
        FaultCase{"checkpoint_in_the_path_of_a_block",
                  [](json& j) { j["obstacles"][0]["reset"]["position"] = {0, 0.6, 61}; },
                  "Level7.json: obstacles[0].reset: in the path of obstacles[0]"},
        // Checkpoints put the car down facing along the road, behind what sent it back,
        // and short of the finish line.
        FaultCase{"checkpoint_facing_back", [](json& j) { j["reset_zones"][0]["reset"]["yaw"] = 180; },
                  "Level7.json: reset_zones[0].reset: faces back along the road"},
        FaultCase{"checkpoint_past_its_zone",
                  [](json& j) { j["reset_zones"][0]["reset"]["position"] = {0, 0.6, 110}; },
                  "Level7.json: reset_zones[0].reset: lies past the zone it puts the car back from (110.0 m along the road, the zone at 90.0 m)"},
        FaultCase{"checkpoint_at_the_finish_line",
                  [](json& j) { j["obstacles"][0]["reset"] = {{"position", {149, 0.6, 279}}, {"yaw", 90}}; },
                  "Level7.json: obstacles[0].reset: at or past the finish line*"},
        // The road folds neither back nor over itself.
        FaultCase{"road_turning_back",
                  [](json& j) {
                    // Points 3 and 4 are pulled back onto the line the road has already followed
                    // north, so the road has to reverse at point 2 to reach them. The fault is
                    // named at the point where the turn happens, not at the points that were
                    // moved.
                    j["road"]["points"][3]["position"] = {0, 0, 150};
                    j["road"]["points"][4]["position"] = {1, 0, 250};
                  },
                  "Level7.json: road.points[2]: the road turns back on itself at*"},
        FaultCase{"road_running_over_itself",
                  [](json& j) {
                    // The leg from x 200 to x -40 along z 130 cuts across x 0, where the road's
                    // first stretch runs north. Each json{a, b, c} makes an array of three
                    // numbers, ready to be used as a position.
                    for (json at : {json{330, 0, 220}, json{200, 0, 130}, json{-40, 0, 130}, json{-140, 0, 130}})
                      j["road"]["points"].push_back({{"position", at}, {"width", 12}});
                  },
                  "Level7.json: road.points[8]: the road runs over itself (at*"},
        FaultCase{"too_little_road_after_the_finish",
                  [](json& j) { j["road"]["points"].erase(5); },
                  "Level7.json: finish.placement.position: only 10.0 m of road after the finish (100.0 m needed)"},
        FaultCase{"sign_in_the_run_off",
                  [](json& j) { j["decorations"].push_back({{"kind", "sign"}, {"at", {9.35, 40}}}); },
                  "Level7.json: decorations[1].at: warning sign in the run-off, 3.2 m from the road edge*"},
        FaultCase{"tree_in_the_run_off",
                  [](json& j) { j["decorations"].push_back({{"kind", "tree"}, {"at", {-9, 40}}}); },
                  "Level7.json: decorations[1].at: tree in the run-off, 2.6 m from the road edge (6.0 m kept clear)"},
        FaultCase{"rock_on_the_road",
                  [](json& j) { j["decorations"].push_back({{"kind", "rock"}, {"at", {2, 40}}}); },
                  "Level7.json: decorations[1].at: rock in the run-off, 0.0 m from the road edge*"},
        FaultCase{"building_turned_into_the_run_off",
                  // 12 m across its front: turned square to the road, its corner reaches in.
                  [](json& j) { j["decorations"].push_back({{"kind", "building"}, {"at", {17, 40}}, {"yaw", 45}}); },
                  "Level7.json: decorations[1].at: building in the run-off, 2.9 m from the road edge*"},
        FaultCase{"arch_legs_in_the_run_off",
                  // Legs' inner faces 12 m x 0.6 from the middle: 1.2 m beyond the edge.
                  [](json& j) { j["decorations"].push_back({{"kind", "arch"}, {"at", {0, 40}}, {"scale", 0.6}}); },
                  "Level7.json: decorations[1].at: arch in the run-off, 1.2 m from the road edge*"},
        FaultCase{"snow_pine_beside_the_bend",
                  [](json& j) { j["decorations"].push_back({{"kind", "snow_pine"}, {"at", {100, 262}}}); },
                  "Level7.json: decorations[1].at: snow pine in the run-off*"},
        FaultCase{"decoration_kind", [](json& j) { j["decorations"][0]["kind"] = "castle"; },
                  "Level7.json: decorations[0].kind: expected one of tree, pine, rock, pole, sign, cone, lamp*"},
        FaultCase{"explicit_ground_wrong_count",
                  [](json& j) {
                    // Three columns by three rows need nine heights, and only four are given.
                    j["terrain"] = {{"cell_size", 10}, {"origin", {-50, -50}}, {"columns", 3},
                                    {"rows", 3}, {"heights", {0, 0, 0, 0}}};
                  },
                  "Level7.json: terrain.heights: expected columns x rows = 9 numbers"},
        FaultCase{"obstacles_not_a_list", [](json& j) { j["obstacles"] = 4; },
                  "Level7.json: obstacles: expected an array"},
        FaultCase{"zero_sun", [](json& j) { j["light"]["sun_direction"] = {0, 0, 0}; },
                  "Level7.json: light.sun_direction: must not be zero"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Two different failures with no field to blame, so both are reported against "(top)": text that
// is cut off and cannot be parsed, and text that is valid JSON but has a list where the level
// object should be.
TEST(LevelFile, BrokenTextIsAFaultNamingTheFile) {
  levels::LevelResult r = levels::parse_level("{\"level\": 7, \"road\": [", "Level7.json");
  ASSERT_FALSE(r.ok());
  // Only the start of the message is compared, which leaves the wording after "not valid JSON"
  // free to change.
  EXPECT_EQ(r.errors.front().rfind("Level7.json: (top): not valid JSON", 0), 0u) << r.summary();
  levels::LevelResult list = levels::parse_level("[1, 2]", "Level7.json");
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.errors.front(), "Level7.json: (top): expected an object");
}

TEST(LevelFile, MissingFileIsAFault) {
  // The directory is missing as well as the file. The summary must still give just the file's
  // name, without the path that leads to it.
  levels::LevelResult r = levels::load_level_file(std::filesystem::temp_directory_path() / "no-such-dir" / "Level99.json");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.summary(), "Level99.json: cannot be read (missing)");
}

// The parser goes on after the first fault, so an author can mend several in one go.
TEST(LevelFile, SeveralFaultsAreAllReportedAndSummedUpInOneLine) {
  json j = good_level();
  j["obstacles"][0]["direction"] = "x";
  j["reset_zones"][0].erase("reset");
  levels::LevelResult r = levels::parse_level(j.dump(), "Level7.json");
  // Exactly two: neither fault may set off a further complaint, such as a check run on a value
  // that was never read.
  ASSERT_EQ(r.errors.size(), 2u);
  // The summary quotes the first error and counts the others, so this also fixes the order:
  // obstacles are reported ahead of reset zones.
  EXPECT_EQ(r.summary(), "Level7.json: obstacles[0].direction: expected a number (and 1 more)");
}

TEST(LevelFile, GoodLevelReadsAndWritesBackTheSame) {
  levels::LevelResult r = levels::parse_level(good_level().dump(), "Level7.json");
  ASSERT_TRUE(r.ok()) << r.summary();
  const levels::Level& level = *r.level;
  // A few fields are checked by value before the round trip. If the reader dropped a field, both
  // readings would lack it in the same way and the comparison at the end would still pass.
  EXPECT_EQ(level.scene_name(), "Level7");
  ASSERT_EQ(level.obstacles.size(), 1u);
  EXPECT_EQ(level.obstacles[0].direction, 1);
  EXPECT_FLOAT_EQ(level.obstacles[0].distance, 16.0f);
  ASSERT_TRUE(level.obstacles[0].reset.has_value());
  EXPECT_EQ(level.reset_zones[0].look, levels::ZoneLook::water);
  EXPECT_FLOAT_EQ(level.road.points[3].bank_degrees, 4.0f);

  // The comparison is between levels and not between texts, so the writer may lay out the JSON in
  // its own way as long as no value is lost.
  std::string text = levels::write_level(level);
  levels::LevelResult again = levels::parse_level(text, "Level7.json");
  ASSERT_TRUE(again.ok()) << again.summary();
  EXPECT_TRUE(*again.level == level);
}

// Read at the same moment from several threads (a demo drive's autopilot and the level's
// own build read the same file), every reader gets the whole level; once no reading is
// under way, a changed file is read afresh.
TEST(LevelFile, ReadersAtOnceAllGetTheLevelAndAChangedFileIsReadAgain) {
  namespace fs = std::filesystem;
  // The process number keeps test processes running side by side out of each other's files. The
  // file itself stays Level7.json because its name must agree with the level number inside.
  const fs::path dir = fs::temp_directory_path() / ("quendal-level-read-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "Level7.json";
  nlohmann::json level = good_level();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // file. A named stream would still be open, perhaps with text unwritten, when the readers start.
  std::ofstream(file) << level.dump();
  // Parsed straight from the text, so the readers are measured against something that never went
  // through the file.
  const levels::LevelResult reference = levels::parse_level(level.dump(), "Level7.json");
  ASSERT_TRUE(reference.ok()) << reference.summary();
  // Whether the reads overlap depends on thread timing, so twenty rounds give more chances of
  // catching a bad overlap than one would.
  for (int round = 0; round < 20; ++round) {
    std::vector<std::future<levels::LevelResult>> readers;
    // The async policy is needed: with the default one the library may put the call off until
    // get(), and the four reads would then run one after another on this thread.
    for (int i = 0; i < 4; ++i)
      readers.push_back(std::async(std::launch::async, [&] { return levels::load_level_file(file); }));
    // Collecting all four results ends the round with no read under way, which is the state the
    // changed-file check below relies on.
    for (auto& r : readers) {
      levels::LevelResult got = r.get();
      ASSERT_TRUE(got.ok()) << got.summary();
      EXPECT_TRUE(*got.level == *reference.level);
    }
  }
  // Only the title changes, so a reading kept from the rounds above would still parse well and
  // would show itself by the old title.
  level["title"] = "Changed";
  std::ofstream(file) << level.dump();
  levels::LevelResult changed = levels::load_level_file(file);
  ASSERT_TRUE(changed.ok()) << changed.summary();
  EXPECT_EQ(changed.level->title, "Changed");
  std::ofstream(file) << "{ not json";
  EXPECT_FALSE(levels::load_level_file(file).ok()) << "a fault is read afresh too";
  fs::remove_all(dir);
}

TEST(LevelFile, WhatTheCarDrivesThroughOrUnderMayStandBesideTheRoad) {
  // Lamps, reflector posts, cones, fences and fields stop nothing; an arch wide enough
  // for its legs to stand clear spans the road; a tree just beyond the run-off stands.
  json j = good_level();
  // The point is 7.5 m from the middle of a road whose edge is 6 m out, so these stand 1.5 m from
  // it. That is well inside the 6 m kept clear of solid things, and they pass only because of
  // their kind.
  for (const char* kind : {"lamp", "marker", "pole", "cone", "fence", "field"})
    j["decorations"].push_back({{"kind", kind}, {"at", {7.5, 70}}});
  // The legs' inner faces are 12 m x 1.1 = 13.2 m from the middle, 7.2 m beyond the edge. At scale
  // 0.6 the same arch is a fault in the table above.
  j["decorations"].push_back({{"kind", "arch"}, {"at", {0, 40}}, {"scale", 1.1}});
  // A tree at 9 m is reported as 2.6 m from the edge, so one at 12.5 m has 6.1 m, just over the
  // 6.0 m needed.
  j["decorations"].push_back({{"kind", "tree"}, {"at", {-12.5, 40}}});
  levels::LevelResult r = levels::parse_level(j.dump(), "Level7.json");
  EXPECT_TRUE(r.ok()) << r.summary();
}

// A reset is optional for an obstacle, unlike a reset zone, where leaving it out is a fault. Code
// that uses an obstacle's reset must check that it holds a value.
TEST(LevelFile, ObstacleWithoutResetIsAllowed) {
  json j = good_level();
  j["obstacles"][0].erase("reset");
  levels::LevelResult r = levels::parse_level(j.dump(), "Level7.json");
  ASSERT_TRUE(r.ok()) << r.summary();
  EXPECT_FALSE(r.level->obstacles[0].reset.has_value());
}

// --- the road's centre line ------------------------------------------------------------

levels::Road road_of(std::initializer_list<glm::vec3> points, float width = 10.0f) {
  levels::Road road;
  // Every point gets the same width and no bank; tests that need either to vary change the points
  // afterwards.
  for (const glm::vec3& p : points) road.points.push_back({p, width, 0.0f});
  return road;
}

// Fixes the sign conventions that other users of the path depend on: distance grows in the order
// of the points, and lateral is positive to the right of travel.
TEST(RoadPath, StraightRoadHasItsLengthAndSidesTheRightWayRound) {
  levels::RoadPath path(road_of({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}), {});
  EXPECT_NEAR(path.length(), 100.0f, 0.5f);
  levels::RoadSample mid = path.at(50.0f);
  EXPECT_NEAR(mid.position.z, 50.0f, 0.5f);
  // Driving north (+z), +x is on the right.
  EXPECT_GT(mid.right.x, 0.99f);
  // The point is 40 m along, 3 m to the right and 1 m up, three different numbers, so a mix-up
  // between the results cannot go unseen.
  levels::RoadProjection q = path.project({3, 1, 40});
  EXPECT_NEAR(q.distance, 40.0f, 0.5f);
  EXPECT_NEAR(q.lateral, 3.0f, 0.05f);
  EXPECT_NEAR(q.height_above, 1.0f, 0.05f);
}

TEST(RoadPath, BendsHaveSignedCurvatureAndPassThroughTheirPoints) {
  // North, then bending right (toward +x), with a radius near 50 m.
  levels::Road road;
  // Nine points, 11.25 degrees apart, on a quarter circle about (50, 0, 0): it starts at the
  // origin heading north and ends at (50, 0, 50) heading east.
  for (int i = 0; i <= 8; ++i) {
    float a = glm::radians(90.0f * static_cast<float>(i) / 8.0f);
    road.points.push_back({glm::vec3(50.0f - 50.0f * std::cos(a), 0, 50.0f * std::sin(a)), 10, 0});
  }
  levels::RoadPath right(road, {});
  float k = right.at(right.length() * 0.5f).curvature;
  // The tolerance is loose because the path is a curve fitted through points and not a true
  // circle: 0.02 give or take 0.004 allows a radius from about 42 m to 62 m.
  EXPECT_NEAR(k, 1.0f / 50.0f, 0.004f);
  for (const levels::RoadPoint& p : road.points)
    EXPECT_LT(std::abs(right.project(p.position).lateral), 0.05f);
  // Mirroring x turns the same bend to the left. Its size should stay as it was and only the sign
  // should flip.
  for (levels::RoadPoint& p : road.points) p.position.x = -p.position.x;
  levels::RoadPath left(road, {});
  EXPECT_NEAR(left.at(left.length() * 0.5f).curvature, -1.0f / 50.0f, 0.004f);
}

TEST(RoadPath, WidthEasesAndBridgesAreMarked) {
  levels::Road road = road_of({{0, 0, 0}, {0, 0, 100}});
  // The width goes from 10 m to 6 m over 100 m, so 8 m is expected halfway.
  road.points[1].width = 6.0f;
  // The bridge covers the stretch from 40 m to 60 m, so the samples at 30 m and 50 m fall clearly
  // outside and inside it, away from its ends.
  levels::RoadPath path(road, {levels::Bridge{40.0f, 60.0f, 20.0f, true}});
  EXPECT_NEAR(path.at(0).width, 10.0f, 1e-3f);
  EXPECT_NEAR(path.at(100).width, 6.0f, 1e-3f);
  EXPECT_NEAR(path.at(50).width, 8.0f, 0.1f);
  EXPECT_FALSE(path.at(30).bridge);
  EXPECT_TRUE(path.at(50).bridge);
}

// The road is straight, so the tilt can come only from the bank given at its points and not from
// any bend.
TEST(RoadPath, BankTiltsTheSurfaceTowardTheInsideOfTheBend) {
  levels::Road road = road_of({{0, 0, 0}, {0, 0, 100}});
  for (auto& p : road.points) p.bank_degrees = 10.0f;
  levels::RoadPath path(road, {});
  levels::RoadSample s = path.at(50);
  // A positive bank lifts the left edge: the right edge is lower.
  EXPECT_LT(s.right.y, -0.15f);
  // The same tilt seen from the surface's normal, which leans toward the lower right side. At 10
  // degrees both components are about 0.17 in size, so 0.15 leaves a little room.
  EXPECT_GT(s.up.x, 0.15f);
}

// The nearest point is the nearest of all segments in the window (the first of equals),
// on every course, for points beside, above and far off the road, with and without a
// hint: project passes segments over only where they cannot be it.
TEST(RoadPath, ProjectFindsTheNearestSegmentOfItsWindow) {
  for (int level : {5, 17, 30}) {
    levels::LevelResult r = levels::load_level_file(levels::level_file_path(level));
    ASSERT_TRUE(r.ok()) << r.summary();
    levels::RoadPath path(r.level->road, r.level->bridges);
    const auto& samples = path.samples();
    // A segment is named by its first sample, so n samples make n - 1 segments and the last index
    // is n - 2.
    const int last = int(samples.size()) - 2;
    // The plain answer to compare with: it measures every segment from lo to hi and skips none, so
    // it must stay free of shortcuts like those in the code it checks.
    auto nearest = [&](const glm::vec3& p, int lo, int hi) {
      int best = -1;
      float best_d2 = 0.0f;
      for (int i = lo; i <= hi; ++i) {
        const glm::vec3 a = samples[size_t(i)].position, ab = samples[size_t(i) + 1].position - a;
        const float len2 = glm::dot(ab, ab);
        // The clamp keeps the nearest point on the segment itself and not on the line beyond its
        // ends. A segment of almost no length would divide by nearly zero, so its first end is
        // used.
        const float f = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 q = a + ab * f;
        const float d2 = glm::dot(p - q, p - q);
        // Strictly less, so that of two equally near segments the earlier one stays. At a shared
        // sample both neighbours can be equally near, and "<=" would then pick the later one.
        if (best < 0 || d2 < best_d2) best = i, best_d2 = d2;
      }
      return best;
    };
    // A fixed seed for each level makes the points the same on every run, so the point number in a
    // failure message is enough to find it again.
    uint32_t seed = 12345u + uint32_t(level);
    auto random = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
      return float(seed >> 8) / float(1u << 24);
    };
    // The choices below go by k modulo 5, 3 and 2, which share no factor, so every mix of far or
    // near, hint or none and window size comes round once in 30 points.
    for (int k = 0; k < 3000; ++k) {
      const levels::RoadSample s = path.at(random() * path.length());
      // Normally up to 20 m to either side, which is on or beside the road; every fifth point may
      // be up to 200 m away, where quite different stretches of road compete to be nearest.
      const float across = (random() - 0.5f) * (k % 5 == 0 ? 400.0f : 40.0f);
      // The height added runs from 3 m below the surface to 7 m above it.
      const glm::vec3 p = s.position + s.right * across + glm::vec3(0, (random() - 0.3f) * 10.0f, 0);
      // Every third point has no hint, given as -1. The others get one unrelated to where the
      // point really is, so the nearest segment of the window is often not the nearest of the
      // whole road.
      const int hint = k % 3 == 0 ? -1 : std::clamp(int(random() * float(last)), 0, last);
      const int window = k % 2 == 0 ? 30 : 40;
      // Works out the window that project should search. Without a hint it is the whole road; with
      // hint 10 and window 30 it is segments 0 to 40, cut off at the road's start.
      const int lo = hint < 0 ? 0 : std::max(0, hint - window), hi = hint < 0 ? last : std::min(last, hint + window);
      const levels::RoadProjection got = path.project(p, hint, window);
      // Compares the segment's index and not just the distance, so a tie settled differently is
      // also a failure.
      ASSERT_EQ(got.index, nearest(p, lo, hi)) << "Level" << level << " point " << k;
    }
  }
}

// --- the ground -----------------------------------------------------------------------

TEST(Terrain, LiesJustUnderTheRoadAndFallsAwayUnderBridgesAndWater) {
  levels::LevelResult r = levels::parse_level(good_level().dump(), "Level7.json");
  ASSERT_TRUE(r.ok()) << r.summary();
  const levels::Level& level = *r.level;
  levels::RoadPath path(level.road, level.bridges);
  levels::TerrainGrid grid = levels::build_terrain(level, path);
  ASSERT_FALSE(grid.empty());
  // Steps of 7 m, keeping 5 m away from both ends of the road.
  for (float s = 5.0f; s < path.length() - 5.0f; s += 7.0f) {
    levels::RoadSample rs = path.at(s);
    float ground = grid.height_at(rs.position.x, rs.position.z);
    // Only the middle of the bridge is held to the gorge's depth. Near the bridge's ends, and on
    // the open road past 110 m, nothing is checked, which leaves the ground free to slope between
    // the two levels.
    if (rs.bridge && s > 130.0f && s < 170.0f) {
      EXPECT_LT(ground, rs.position.y - 20.0f) << "gorge at " << s;
    } else if (!rs.bridge && s < 110.0f) {
      EXPECT_NEAR(ground, rs.position.y - levels::kGroundBelowRoad, 0.35f) << "road at " << s;
    }
  }
  // The pond's basin is below its trigger's top, so a car that drives in sinks into it.
  const levels::ResetZone& pond = level.reset_zones[0];
  // A placement gives the centre of the zone's box, so its top is half the height above that.
  float top = pond.placement.position.y + pond.size.y * 0.5f;
  EXPECT_LT(grid.height_at(pond.placement.position.x, pond.placement.position.z), top - 1.0f);
  // The same level always gives the same ground.
  levels::TerrainGrid again = levels::build_terrain(level, path);
  // The heights are compared exactly, with no tolerance, so the build may not depend on anything
  // random or left over from an earlier call.
  EXPECT_EQ(again.heights, grid.heights);
}

// The height tested between corners tells how a cell is split. At (-12.5, -12.5), a quarter cell
// from the peak on both axes, the triangle holding the peak gives 10 x (1 - 0.25 - 0.25) = 5.
// Blending all four corners would give 5.625, and a split along the other diagonal 7.5.
TEST(Terrain, ExplicitHeightsAreUsedAsTheyStand) {
  json j = good_level();
  // Bridges and zones are removed so that the level has nothing left that calls for a gorge or a
  // basin, and the heights can be compared as given.
  j["bridges"] = json::array();
  j["deadly_zones"] = json::array();
  j["reset_zones"] = json::array();
  // The grid covers -50 to 50 on both axes. The fifth of the nine heights is the middle corner, at
  // (0, 0), and it alone is raised.
  j["terrain"] = {{"cell_size", 50}, {"origin", {-50, -50}}, {"columns", 3}, {"rows", 3},
                  {"heights", {0, 0, 0, 0, 10, 0, 0, 0, 0}}};
  levels::LevelResult r = levels::parse_level(j.dump(), "Level7.json");
  ASSERT_TRUE(r.ok()) << r.summary();
  levels::TerrainGrid grid = levels::build_terrain(*r.level, levels::RoadPath(r.level->road, {}));
  EXPECT_FLOAT_EQ(grid.height_at(0, 0), 10.0f);
  EXPECT_FLOAT_EQ(grid.height_at(-50, -50), 0.0f);
  // Between corners the ground follows the mesh's triangles.
  EXPECT_NEAR(grid.height_at(-12.5f, -12.5f), 5.0f, 1e-4f);
}

}  // namespace
