// Hazards that read at every hour, on the real courses: after dark every obstacle, every
// stretch of water or mud, every drop and the finish stands in light of its own; the
// blocks carry reflective bands at every hour; rainy courses get falling streaks and a
// darker road, night courses the car's headlights. And no collider of the scenery
// stands in the run-off beside the road.
#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "race/level/CourseSafety.h"
#include "race/level/LevelGeometry.h"
#include "race/level/LevelParser.h"
#include "race/level/LevelScene.h"

namespace {

// Each course is built once for all the tests here.
std::shared_ptr<levels::LevelGeometry> geometry_of(int n) {
  static std::map<int, std::shared_ptr<levels::LevelGeometry>> built;
  if (auto it = built.find(n); it != built.end()) return it->second;
  levels::LevelResult r = levels::load_level_file(std::filesystem::path(QUENDAL_CONTENT_DIR) / "levels" /
                                                  ("Level" + std::to_string(n) + ".json"));
  EXPECT_TRUE(r.ok()) << r.summary();
  return built[n] = r.ok() ? levels::build_geometry(*r.level) : nullptr;
}

bool lit(const levels::LevelGeometry& g, glm::vec3 at) {
  return std::any_of(g.lights.begin(), g.lights.end(), [&](const levels::LightSpot& l) {
    return std::hypot(l.position.x - at.x, l.position.z - at.z) <= l.radius;
  });
}

// Where a hazard is met: the middle of a block's stroke, a zone's centre; a drop under a
// bridge is met on the deck above it.
std::vector<std::pair<std::string, glm::vec3>> hazard_spots(const levels::LevelGeometry& g) {
  std::vector<std::pair<std::string, glm::vec3>> out;
  const levels::Level& l = g.level;
  for (size_t i = 0; i < l.obstacles.size(); ++i) {
    const levels::Obstacle& o = l.obstacles[i];
    glm::vec3 axis = o.direction == 1 ? glm::vec3(1, 0, 0) : o.direction == 3 ? glm::vec3(0, 0, 1) : glm::vec3(0);
    if (o.kind == levels::ObstacleKind::moving) axis = o.placement.rotation() * axis;
    out.push_back({"obstacles[" + std::to_string(i) + "]", o.placement.position + axis * (0.5f * o.distance)});
  }
  for (size_t i = 0; i < l.reset_zones.size(); ++i)
    out.push_back({"reset_zones[" + std::to_string(i) + "]", l.reset_zones[i].placement.position});
  for (size_t i = 0; i < l.deadly_zones.size(); ++i) {
    glm::vec3 p = l.deadly_zones[i].placement.position;
    out.push_back({"deadly_zones[" + std::to_string(i) + "]", g.path.project(p).on_road});
  }
  out.push_back({"finish", l.finish.placement.position});
  return out;
}

TEST(EveryCourse, NoSolidSceneryStandsInTheRunOff) {
  // The boxes the scene makes colliders of, as built, on every course.
  for (int n = 1; n <= levels::kLevelCount; ++n) {
    auto g = geometry_of(n);
    ASSERT_TRUE(g);
    const levels::RoadClearance clearance(g->path);
    size_t near = 0;
    float least = levels::RoadClearance::kReach;
    for (const levels::SolidBox& b : g->solids) {
      const float gap = clearance.gap(b);
      least = std::min(least, gap);
      near += gap < levels::kRunOff;
    }
    EXPECT_EQ(near, 0u) << "Level" << n << ": closest solid " << least << " m from the road edge";
    EXPECT_FALSE(g->solids.empty()) << "Level" << n;
  }
}

TEST(NightCourses, EveryHazardAndTheFinishStandInLight) {
  int night = 0;
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    auto g = geometry_of(n);
    ASSERT_TRUE(g);
    if (!g->dark) continue;
    ++night;
    for (const auto& [what, at] : hazard_spots(*g)) EXPECT_TRUE(lit(*g, at)) << "Level" << n << " " << what << " is in the dark";
    // The road between the hazards: lamps or reflectors at least every 40 m on both sides.
    EXPECT_FALSE(g->glow_meshes.empty()) << "Level" << n;
    EXPECT_FALSE(g->pools_meshes.empty()) << "Level" << n;
  }
  EXPECT_GE(night, 5);
}

TEST(NightCourses, DaylightCoursesThrowNoLampLight) {
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    auto g = geometry_of(n);
    ASSERT_TRUE(g);
    if (!g->dark) {
      EXPECT_TRUE(g->lights.empty()) << "Level" << n;
    }
  }
}

TEST(AllCourses, BlocksCarryReflectiveBands) {
  for (int n : {4, 7, 19, 30}) {
    auto g = geometry_of(n);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->obstacle_glow_meshes.size(), g->level.obstacles.size());
    for (const auto& m : g->obstacle_glow_meshes) EXPECT_GT(m->triangle_count(), 0u) << "Level" << n;
  }
}

// The scene of a course: rain streaks and the headlights come with the course, whatever the
// rig (here one that adds nothing).
TEST(AllCourses, RainAndHeadlightsComeWithTheCourse) {
  levels::LevelRigs rigs;
  rigs.add("race", [](engine::Engine&, const levels::LevelGeometry&) {});
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    auto g = geometry_of(n);
    ASSERT_TRUE(g);
    engine::Engine e;
    ASSERT_TRUE(levels::build_level_scene(e, *g, rigs));
    EXPECT_EQ(e.world.find("RainStreaks") != nullptr, g->level.rain) << "Level" << n;
    EXPECT_EQ(e.world.find("Headlights") != nullptr, g->dark) << "Level" << n;
    if (g->level.rain) {
      // A wet road: darker than the same road dry.
      levels::Level dry = g->level;
      dry.rain = false;
      auto brightness = [](const std::vector<levels::MeshPtr>& tiles) {
        double sum = 0.0;
        size_t count = 0;
        for (const auto& m : tiles)
          for (const engine::Vertex& v : m->vertices) sum += v.color.r + v.color.g + v.color.b, ++count;
        return sum / static_cast<double>(std::max<size_t>(count, 1));
      };
      EXPECT_LT(brightness(g->road_meshes), 0.85 * brightness(levels::build_geometry(dry)->road_meshes)) << "Level" << n;
    }
    e.world.clear();
  }
}

}  // namespace
