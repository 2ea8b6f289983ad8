// The land's scenery around the real courses: it never stands in the road's corridor nor on
// the course's own solids, the same course always gets the same props, each setting its
// own mix, every shape's coarser levels of detail have fewer triangles, and a course built
// for the physics alone has none of it (the race cannot meet it).
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "race/level/CourseSafety.h"
#include "race/level/LevelGeometry.h"
#include "race/level/LevelParser.h"
#include "race/level/SceneryScatter.h"

namespace {

levels::Level level_of(int n) {
  levels::LevelResult r = levels::load_level_file(levels::level_file_path(n));
  EXPECT_TRUE(r.ok()) << r.summary();
  return r.ok() ? *r.level : levels::Level{};
}

std::shared_ptr<levels::LevelGeometry> geometry_of(int n) {
  static std::map<int, std::shared_ptr<levels::LevelGeometry>> built;
  if (auto it = built.find(n); it != built.end()) return it->second;
  return built[n] = levels::build_geometry(level_of(n));
}

TEST(EveryCourse, SceneryStandsOutsideTheRoadsCorridorAndOffTheCoursesSolids) {
  for (int n = 1; n <= levels::kLevelCount; ++n) {
    auto g = geometry_of(n);
    const std::vector<levels::PropPlacement> props = levels::scatter_scenery(*g);
    EXPECT_GT(props.size(), 100u) << "Level" << n << " has hardly any scenery";
    // Measured by the course checker's own clearance, not the scatter's.
    levels::RoadClearance clearance(g->path);
    size_t inside = 0, on_solids = 0;
    float least = 1e9f;
    for (const levels::PropPlacement& p : props) {
      levels::SolidBox spot{p.position, glm::quat(1, 0, 0, 0), glm::vec3(0.1f)};
      const float gap = clearance.gap(spot);
      least = std::min(least, gap);
      if (gap < levels::kSceneryCorridor) ++inside;
      for (const levels::SolidBox& b : g->solids)
        if (std::hypot(b.center.x - p.position.x, b.center.z - p.position.z) < 0.5f * std::max(b.size.x, b.size.z)) {
          ++on_solids;
          break;
        }
    }
    EXPECT_EQ(inside, 0u) << "Level" << n << ": nearest prop " << least << " m from the road edge";
    EXPECT_EQ(on_solids, 0u) << "Level" << n;
  }
}

TEST(EveryCourse, SceneryStandsOnTheGround) {
  for (int n : {3, 6, 10, 21, 25}) {
    auto g = geometry_of(n);
    for (const levels::PropPlacement& p : levels::scatter_scenery(*g))
      ASSERT_NEAR(p.position.y, g->grid.height_at(p.position.x, p.position.z), 1e-3f) << "Level" << n;
  }
}

TEST(Scatter, TheSameCourseGetsTheSameProps) {
  auto a = levels::build_geometry(level_of(8));
  auto b = levels::build_geometry(level_of(8));
  const auto pa = levels::scatter_scenery(*a), pb = levels::scatter_scenery(*b);
  ASSERT_EQ(pa.size(), pb.size());
  for (size_t i = 0; i < pa.size(); ++i) {
    ASSERT_EQ(pa[i].prop, pb[i].prop) << i;
    ASSERT_EQ(pa[i].position, pb[i].position) << i;
    ASSERT_EQ(pa[i].yaw_radians, pb[i].yaw_radians) << i;
    ASSERT_EQ(pa[i].scale, pb[i].scale) << i;
    ASSERT_EQ(pa[i].rank, pb[i].rank) << i;
  }
  // Another course of the same setting is another wood.
  const auto other = levels::scatter_scenery(*geometry_of(14));
  ASSERT_FALSE(other.empty());
  EXPECT_NE(other.front().position, pa.front().position);
}

TEST(Scatter, EachSettingHasItsOwnProps) {
  using levels::Prop;
  struct Case {
    int level;
    std::set<Prop> expected;  // each of these stands somewhere on it
  } cases[] = {
      {2, {Prop::bale, Prop::fence, Prop::pole, Prop::broadleaf}},        // farmland
      {6, {Prop::snow_pine, Prop::snow_rock}},                            // alpine
      {5, {Prop::cactus, Prop::hoodoo, Prop::dry_shrub, Prop::rock}},     // canyon
      {19, {Prop::tower_tall, Prop::tower_windows_tall, Prop::tower_low}},  // night city
      {15, {Prop::dune_grass, Prop::pine, Prop::rock}},                   // rain coast
      {4, {Prop::autumn_orange, Prop::autumn_red, Prop::pine}},           // forest
  };
  for (const Case& c : cases) {
    std::set<Prop> seen;
    for (const auto& p : levels::scatter_scenery(*geometry_of(c.level))) seen.insert(p.prop);
    for (Prop want : c.expected) EXPECT_TRUE(seen.count(want)) << "Level" << c.level << " lacks prop " << int(want);
  }
  // The day city has no lit windows; the night one one per tower.
  size_t towers = 0, windows = 0;
  for (const auto& p : levels::scatter_scenery(*geometry_of(25)))
    if (levels::prop_glows(p.prop)) ++windows;
  EXPECT_EQ(windows, 0u);
  for (const auto& p : levels::scatter_scenery(*geometry_of(19))) {
    towers += p.prop == Prop::tower_low || p.prop == Prop::tower_mid || p.prop == Prop::tower_tall;
    windows += levels::prop_glows(p.prop);
  }
  EXPECT_GT(towers, 20u);
  EXPECT_EQ(windows, towers);
}

TEST(PropShapes, EveryCoarserLevelHasFewerTriangles) {
  for (int k = 0; k < levels::kPropCount; ++k)
    for (bool dark : {false, true}) {
      const auto lods = levels::prop_lods(static_cast<levels::Prop>(k), "meadow", dark);
      ASSERT_FALSE(lods.empty()) << k;
      for (size_t i = 0; i < lods.size(); ++i) {
        ASSERT_TRUE(lods[i].mesh) << k;
        EXPECT_GT(lods[i].mesh->triangle_count(), 0u) << k;
        if (i == 0) continue;
        EXPECT_LT(lods[i].mesh->triangle_count(), lods[i - 1].mesh->triangle_count()) << "prop " << k << " level " << i;
        EXPECT_GT(lods[i].up_to, lods[i - 1].up_to) << "prop " << k << " level " << i;
      }
    }
}

// What the course's own file places keeps its solids where they were; its trees and rocks
// become copies; a build for the physics has solids and no copies at all.
TEST(Scatter, TheCoursesOwnSolidsStayAndThePhysicsBuildHasNoCopies) {
  const levels::Level level = level_of(28);
  auto drawn = levels::build_geometry(level, levels::LevelMeshes::drawn);
  auto bare = levels::build_geometry(level, levels::LevelMeshes::for_physics);
  EXPECT_TRUE(bare->copies.empty());
  ASSERT_EQ(drawn->solids.size(), bare->solids.size());
  for (size_t i = 0; i < drawn->solids.size(); ++i) {
    EXPECT_EQ(drawn->solids[i].center, bare->solids[i].center) << i;
    EXPECT_EQ(drawn->solids[i].size, bare->solids[i].size) << i;
  }
  size_t own = 0, optional = 0;
  for (const auto& c : drawn->copies) (c.optional ? optional : own) += c.set->size();
  size_t trees = 0;
  for (const levels::Decoration& d : level.decorations)
    trees += d.kind == levels::DecorationKind::autumn_tree || d.kind == levels::DecorationKind::pine ||
             d.kind == levels::DecorationKind::rock;
  EXPECT_EQ(own, trees);
  EXPECT_GT(optional, own);
}

}  // namespace
