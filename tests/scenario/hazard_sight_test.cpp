// A hazard on the road is seen in time: the level checker refuses a course where a crest
// of the road, or the ground beside a bend, hides a mud lane or a patch of slow ground
// from a car that must begin to stop for it at the speed the road invites.
#include <string>

#include <gtest/gtest.h>

#include "race/level/CourseSafety.h"
#include "race/level/RoadPath.h"
#include "race/level/TerrainField.h"

namespace {

// A straight road along +z that climbs from z = 120 to a crest `crest` metres high at
// z = 200 and falls back to level ground by z = 280.
levels::Level crest_road(float crest) {
  levels::Level level;
  for (float z = 0.0f; z <= 600.0f; z += 10.0f) {
    const float t = std::max(0.0f, 1.0f - std::abs(z - 200.0f) / 80.0f);
    level.road.points.push_back({{0.0f, crest * t * t * (3.0f - 2.0f * t), z}, 10.0f, 0.0f});
  }
  return level;
}

// Mud over the right half of the road (or the left, side -1), 20 m long, from `from`
// metres along it.
levels::ResetZone mud_at(const levels::RoadPath& path, float from, float side = 1.0f) {
  const levels::RoadSample r = path.at(from + 10.0f);
  levels::ResetZone z;
  z.look = levels::ZoneLook::mud;
  z.placement.position = r.position + r.right * (2.5f * side) + glm::vec3(0.0f, 0.15f, 0.0f);
  z.size = {5.0f, 1.3f, 20.0f};
  z.reset.position = path.at(std::max(12.0f, from - 40.0f)).position;
  return z;
}

// Ground that lies just under the road and its kerbs, and `height` above it beyond them:
// a road in a cutting.
levels::TerrainGrid cutting(const levels::RoadPath& path, float height) {
  levels::TerrainGrid g;
  g.origin = path.min_xz() - glm::vec2(30.0f);
  g.cell = 1.0f;
  const glm::vec2 span = path.max_xz() - path.min_xz() + glm::vec2(60.0f);
  g.columns = int(span.x) + 1;
  g.rows = int(span.y) + 1;
  for (int r = 0; r < g.rows; ++r)
    for (int c = 0; c < g.columns; ++c) {
      const glm::vec3 p(g.origin.x + float(c), 0.0f, g.origin.y + float(r));
      const levels::RoadProjection q = path.project(p);
      g.heights.push_back(std::abs(q.lateral) > 7.0f ? height : path.at(q.distance).position.y - 0.1f);
    }
  return g;
}

TEST(HazardSight, ACrestThatHidesMudIsRefusedAndMudInSightIsNot) {
  const levels::Level road = crest_road(5.0f);
  const levels::RoadPath path(road.road, road.bridges);
  const levels::TerrainGrid flat = cutting(path, -0.5f);
  struct Case {
    float from;
    bool refused;
    const char* where;
  };
  const Case cases[] = {
      {210.0f, true, "just past the crest"},
      {240.0f, true, "on the far side, the road falling away out of sight"},
      {150.0f, false, "on the climb, in sight all the way up"},
      {420.0f, false, "on the level road well after the crest"},
  };
  for (const Case& c : cases) {
    levels::Level level = road;
    level.reset_zones.push_back(mud_at(path, c.from));
    const auto faults = levels::hidden_hazard_faults(level, path, flat);
    ASSERT_EQ(faults.size(), c.refused ? 1u : 0u) << c.where << (faults.empty() ? "" : ": " + faults[0].what);
    if (!c.refused) continue;
    EXPECT_EQ(faults[0].field, "reset_zones[0]") << c.where;
    EXPECT_NE(faults[0].what.find("cannot be seen from"), std::string::npos) << faults[0].what;
    EXPECT_NE(faults[0].what.find("the road's rise"), std::string::npos) << faults[0].what;
    // What the checker asks of a course is what the sight check says of the zone.
    EXPECT_FALSE(levels::zone_sight(path, level.reset_zones[0]).seen) << c.where;
  }
}

TEST(HazardSight, GroundBesideABendHidesWhatLiesRoundIt) {
  // A flat road that turns right through a long bend (200 m round, fast), mud on its
  // outer half well into it: the line of sight from the stopping distance, 111 m back,
  // cuts across the inside of the bend, 8 m in from the middle of the road.
  levels::Level level;
  for (float z = 0.0f; z < 100.0f; z += 10.0f) level.road.points.push_back({{0.0f, 0.0f, z}, 10.0f, 0.0f});
  for (int k = 0; k <= 24; ++k) {
    const float a = glm::radians(2.5f * float(k));
    level.road.points.push_back({{200.0f - 200.0f * std::cos(a), 0.0f, 100.0f + 200.0f * std::sin(a)}, 10.0f, 0.0f});
  }
  const levels::RoadPath path(level.road, level.bridges);
  level.reset_zones.push_back(mud_at(path, 260.0f, -1.0f));
  const auto hidden = levels::hidden_hazard_faults(level, path, cutting(path, 3.0f));
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_NE(hidden[0].what.find("the ground's rise"), std::string::npos) << hidden[0].what;
  // Over open ground the same mud is in sight round the bend.
  EXPECT_TRUE(levels::hidden_hazard_faults(level, path, cutting(path, -0.5f)).empty());
}

TEST(HazardSight, APatchOfSlowGroundOnTheRoadIsAHazardAndGroundBesideItIsNot) {
  const levels::Level road = crest_road(5.0f);
  const levels::RoadPath path(road.road, road.bridges);
  const levels::TerrainGrid flat = cutting(path, -0.5f);
  auto patch = [&](vehicle::Surface surface, float lateral) {
    levels::Level level = road;
    levels::Ground g;
    g.surface = surface;
    g.placement.position = path.at(225.0f).position + glm::vec3(lateral, 0.0f, 0.0f);
    g.size = {6.0f, 20.0f};
    level.grounds.push_back(g);
    return levels::hidden_hazard_faults(level, path, flat);
  };
  EXPECT_EQ(patch(vehicle::Surface::sand, 2.0f).size(), 1u);
  EXPECT_EQ(patch(vehicle::Surface::gravel, -2.0f).size(), 1u);
  EXPECT_TRUE(patch(vehicle::Surface::asphalt, 0.0f).empty());
  EXPECT_TRUE(patch(vehicle::Surface::sand, 12.0f).empty()) << "beside the road, not on it";
}

}  // namespace
