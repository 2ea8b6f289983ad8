// What a level's ground is made of: the road's own surface with kerbs at its edges, the
// shoulder beside it, the ground at large and patches of sand, mud, snow or water laid
// over it. A wheel's ray reports the surface of the triangle it hits; the names are
// checked like every other field and read back as written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "race/level/LevelGeometry.h"
#include "race/level/LevelParser.h"
#include "race/level/LevelWorld.h"
#include "race/level/LevelWriter.h"
#include "vehicle/surface.h"

namespace {

using nlohmann::json;
using vehicle::Surface;

// A straight road north on flat ground, 12 m wide, with a patch of sand east of it and
// a shallow ford of water west of it.
json flat_level() {
  return json::parse(R"({
    "level": 9, "kind": "race",
    "sky": {"preset": "noon", "top": [0.2, 0.4, 0.8], "horizon": [0.7, 0.8, 0.9]},
    "light": {"sun_direction": [-0.3, -1, 0.2], "sun_color": [1, 1, 0.9], "ambient": [0.4, 0.4, 0.4]},
    "fog": {"enabled": false, "color": [0.5, 0.5, 0.6], "density": 0.01},
    "road": {"points": [{"position": [0, 0, 0], "width": 12}, {"position": [0, 0, 300], "width": 12}]},
    "terrain": {"seed": 3, "cell_size": 4, "margin": 60, "amplitude": 0, "wavelength": 120,
                "octaves": 1, "border_rise": 0, "shoulder": 4, "surface": "snow"},
    "start": {"position": [0, 0.6, 10], "yaw": 0},
    "finish": {"placement": {"position": [0, 3, 190], "yaw": 0}, "size": [18, 6, 3]},
    "grounds": [{"surface": "sand", "placement": {"position": [30, 0, 150], "yaw": 0}, "size": [20, 40]},
                {"surface": "water", "placement": {"position": [-30, 0, 150], "yaw": 30}, "size": [16, 16]}]
  })");
}

// Built to be drawn or built for the physics alone (a run without a window), the level
// reports the same surfaces.
class LevelSurface : public ::testing::TestWithParam<levels::LevelMeshes> {};

TEST_P(LevelSurface, RaysReportTheRoadKerbShoulderGroundAndPatches) {
  levels::LevelResult r = levels::parse_level(flat_level().dump(), "Level9.json");
  ASSERT_TRUE(r.ok()) << r.summary();
  auto geometry = levels::build_geometry(*r.level, GetParam());
  engine::Engine engine;
  engine::PhysicsWorld physics;
  physics.attach(engine);
  levels::build_level_world(engine, *geometry);
  engine.run_frame(1.0 / 60.0);
  auto under = [&](float x, float z) -> std::optional<Surface> {
    auto hit = physics.raycast({x, 20, z}, {x, -20, z});
    if (!hit) return std::nullopt;
    return vehicle::surface_from_number(hit->surface);
  };
  struct Case {
    const char* where;
    float x, z;
    Surface expected;
  } cases[] = {
      {"road centre", 0, 100, Surface::asphalt},
      {"road near its edge", 5.6f, 100, Surface::asphalt},
      {"kerb on the right", 6.3f, 100, Surface::kerb},
      {"kerb on the left", -6.3f, 60, Surface::kerb},
      {"shoulder", 8.5f, 100, Surface::gravel},
      {"ground at large", 45, 60, Surface::snow},
      {"sand patch", 30, 150, Surface::sand},
      {"sand patch edge", 38, 165, Surface::sand},
      {"ford", -30, 150, Surface::water},
      {"beyond the sand", 30, 185, Surface::snow},
  };
  for (const Case& c : cases) EXPECT_EQ(under(c.x, c.z), c.expected) << c.where;
}

INSTANTIATE_TEST_SUITE_P(Builds, LevelSurface,
                         ::testing::Values(levels::LevelMeshes::drawn, levels::LevelMeshes::for_physics));

// A real course built for the physics alone: nothing to draw, and every ray down onto the
// road, the kerbs, the ground beside them and the scenery's solids meets the same point
// and surface as on the course built to be drawn.
TEST(LevelBuilds, WithoutDrawingThePhysicsIsTheSame) {
  levels::LevelResult r = levels::load_level_file(levels::level_file_path(12));
  ASSERT_TRUE(r.ok()) << r.summary();
  auto drawn = levels::build_geometry(*r.level, levels::LevelMeshes::drawn);
  auto bare = levels::build_geometry(*r.level, levels::LevelMeshes::for_physics);
  EXPECT_FALSE(drawn->terrain_meshes.empty());
  EXPECT_FALSE(drawn->scenery_meshes.empty());
  EXPECT_TRUE(bare->terrain_meshes.empty() && bare->road_meshes.empty() && bare->scenery_meshes.empty() &&
              bare->glow_meshes.empty() && bare->pools_meshes.empty());
  EXPECT_EQ(bare->solids.size(), drawn->solids.size());
  EXPECT_EQ(bare->obstacle_meshes.size(), r.level->obstacles.size()) << "the blocks carry their meshes";

  struct World {
    engine::Engine engine;
    engine::PhysicsWorld physics;
  } a, b;
  for (World* w : {&a, &b}) w->physics.attach(w->engine);
  levels::build_level_world(a.engine, *drawn);
  levels::build_level_world(b.engine, *bare);
  a.engine.run_frame(1.0 / 60.0);
  b.engine.run_frame(1.0 / 60.0);
  int rays = 0;
  for (float d = 5.0f; d < drawn->path.length(); d += 9.0f)
    for (float across : {0.0f, 0.45f, 0.52f, 0.8f, -0.53f, -1.6f}) {
      levels::RoadSample s = drawn->path.at(d);
      glm::vec3 p = s.position + s.right * (across * s.width);
      auto ha = a.physics.raycast(p + glm::vec3(0, 30, 0), p - glm::vec3(0, 60, 0));
      auto hb = b.physics.raycast(p + glm::vec3(0, 30, 0), p - glm::vec3(0, 60, 0));
      ASSERT_EQ(bool(ha), bool(hb)) << d << " " << across;
      if (!ha) continue;
      ++rays;
      EXPECT_EQ(ha->point, hb->point) << d << " " << across;
      EXPECT_EQ(ha->surface, hb->surface) << d << " " << across;
    }
  EXPECT_GT(rays, 1000);
}

TEST(LevelSurface, NamesAreCheckedAndReadBackAsWritten) {
  json j = flat_level();
  j["road"]["surface"] = "gravel";
  j["terrain"]["verge_surface"] = "grass";
  levels::LevelResult r = levels::parse_level(j.dump(), "Level9.json");
  ASSERT_TRUE(r.ok()) << r.summary();
  EXPECT_EQ(r.level->road.surface, Surface::gravel);
  EXPECT_EQ(r.level->terrain.surface, Surface::snow);
  EXPECT_EQ(r.level->terrain.verge_surface, Surface::grass);
  ASSERT_EQ(r.level->grounds.size(), 2u);
  EXPECT_EQ(r.level->grounds[1].surface, Surface::water);
  levels::LevelResult again = levels::parse_level(levels::write_level(*r.level), "Level9.json");
  ASSERT_TRUE(again.ok()) << again.summary();
  EXPECT_EQ(*again.level, *r.level);

  struct Fault {
    std::function<void(json&)> spoil;
    const char* expected;
  } faults[] = {
      {[](json& f) { f["grounds"][0]["surface"] = "lava"; },
       "Level9.json: grounds[0].surface: expected one of asphalt, kerb, grass, gravel, sand, mud, "
       "snow, water"},
      {[](json& f) { f["grounds"][1].erase("surface"); }, "Level9.json: grounds[1].surface: missing"},
      {[](json& f) { f["grounds"][0]["size"] = {0.1, 5}; },
       "Level9.json: grounds[0].size[0]: out of range (0.5 to 4000)"},
      {[](json& f) { f["terrain"]["surface"] = 3; }, "Level9.json: terrain.surface: expected a string"},
  };
  for (const Fault& f : faults) {
    json bad = flat_level();
    f.spoil(bad);
    levels::LevelResult b = levels::parse_level(bad.dump(), "Level9.json");
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.errors.front(), f.expected);
  }
}

}  // namespace

// The scenery's solid boxes are gathered into a few bodies: a real course's boxes stop
// rays exactly where the same boxes stand one by one (place, turn and size), across
// each box's top and just beyond its edges.
TEST(LevelBuilds, SolidSceneryStandsWhereItsBoxesAre) {
  levels::LevelResult r = levels::load_level_file(levels::level_file_path(30));
  ASSERT_TRUE(r.ok()) << r.summary();
  auto g = levels::build_geometry(*r.level, levels::LevelMeshes::for_physics);
  ASSERT_GT(g->solids.size(), 100u);
  struct World {
    engine::Engine engine;
    engine::PhysicsWorld physics;
  } course, boxes;
  for (World* w : {&course, &boxes}) w->physics.attach(w->engine);
  levels::build_level_world(course.engine, *g);
  for (const levels::SolidBox& b : g->solids)
    boxes.engine.world.create("Box", b.center, b.rotation).add<engine::Collider>().set_box(b.size);
  course.engine.run_frame(1.0 / 60.0);
  boxes.engine.run_frame(1.0 / 60.0);
  const engine::GameObject* scenery = course.engine.world.find("Scenery");
  ASSERT_NE(scenery, nullptr);
  int hits = 0;
  for (const levels::SolidBox& b : g->solids) {
    const float top = b.center.y + 0.5f * b.size.y;
    for (float u : {-0.55f, -0.45f, 0.0f, 0.45f, 0.55f})
      for (float v : {-0.55f, -0.45f, 0.0f, 0.45f, 0.55f}) {
        const glm::vec3 p = b.center + b.rotation * glm::vec3(u * b.size.x, 0.0f, v * b.size.z);
        // Within the upper part of the box only, so the ground and road below stay out of it.
        const glm::vec3 from(p.x, top + 0.05f, p.z), to(p.x, top - 0.25f * b.size.y, p.z);
        auto want = boxes.physics.raycast(from, to);
        auto got = course.physics.raycast(from, to);
        // Where a box stands on a slope the ground may rise above its lower parts.
        if (got && got->object && got->object->transform().parent() != &scenery->transform() &&
            (!want || got->distance < want->distance))
          continue;
        ASSERT_EQ(bool(got), bool(want)) << "box at " << b.center.x << " " << b.center.z << " (" << u << ", " << v << ")";
        if (!want) continue;
        ++hits;
        EXPECT_NEAR(got->point.y, want->point.y, 0.02f) << "a ray meets a box to within a centimetre or two";
        ASSERT_NE(got->object, nullptr);
        EXPECT_EQ(got->object->transform().parent(), &scenery->transform());
      }
  }
  EXPECT_GT(hits, int(g->solids.size()) * 8) << "nearly every box is hit across its top";
}
