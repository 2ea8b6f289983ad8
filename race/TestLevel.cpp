/*
 * Makes a small race course in two steps, registered together as one scene. The first step,
 * prepare, makes the meshes and collision shapes without touching a world; the second, build,
 * places objects that share them in the engine's world. The data passes between the two as an
 * untyped shared pointer that build casts back to Prepared, so the two functions must agree on
 * that type. Both take sizes from test_level_layout, which keeps the visible surfaces and the
 * triggers in step with the positions the tests use.
 */
#include "race/TestLevel.h"

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "race/GameCompleteFlag.h"
#include "race/GameOverScript.h"
#include "race/HurdleBox.h"
#include "race/HurdleGameOverTrigger.h"
#include "race/RaceRig.h"
#include "audio/GameClips.h"

namespace quendal {

namespace {

// glm takes w first, so this is the identity rotation: an object keeps its unturned heading.
const glm::quat kHeadingZ{1.0f, 0.0f, 0.0f, 0.0f};

// The road's centre line: a straight along +z, a right-hand curve onto +x, then a climb
// of 8 m to the finish.
const std::vector<glm::vec3> kRoadControl = {
    {0, 0, -30}, {0, 0, 30}, {0, 0, 90}, {12, 0, 122}, {40, 0, 138},
    {75, 2.5f, 140}, {110, 6.5f, 140}, {135, 8, 140}, {160, 8, 140}};
constexpr float kRoadWidth = 10.0f;
// The layout adds the same lift to the heights of the start, checkpoint, obstacle and finish, so
// they follow the road if it changes.
constexpr float kRoadLift = 0.05f;  // the road sits just above the ground

struct Prepared {
  std::shared_ptr<engine::MeshData> ground, road, obstacle, mud, water, flag, post;
  std::shared_ptr<const engine::PhysicsMesh> ground_shape, road_shape;
};

// Copies only the positions, in vertex order, because the mesh's index list is passed on unchanged
// and refers to them by place.
std::shared_ptr<const engine::PhysicsMesh> shape_of(const engine::MeshData& mesh) {
  std::vector<glm::vec3> points;
  points.reserve(mesh.vertices.size());
  for (const auto& v : mesh.vertices) points.push_back(v.position);
  return engine::PhysicsMesh::build(points, mesh.indices);
}

std::shared_ptr<void> prepare() {
  auto p = std::make_shared<Prepared>();
  p->ground = std::make_shared<engine::MeshData>(
      engine::make_plane({600.0f, 600.0f}, {0.36f, 0.55f, 0.27f, 1.0f}));
  std::vector<engine::RibbonPoint> points;
  // The lift is added after the curve is computed, so a control height of 8 gives a road surface
  // at 8.05.
  for (glm::vec3 c : engine::catmull_rom(kRoadControl, 10))
    points.push_back({c + glm::vec3(0, kRoadLift, 0), {0, 1, 0}, kRoadWidth});
  p->road = std::make_shared<engine::MeshData>(engine::make_road_ribbon(points));
  // The collision shapes come from the very meshes that are drawn, so the car drives on the
  // surface the player sees.
  p->ground_shape = shape_of(*p->ground);
  p->road_shape = shape_of(*p->road);

  const auto& l = test_level_layout();
  p->obstacle = std::make_shared<engine::MeshData>(
      engine::make_box({2.0f, 2.0f, 2.0f}, {0.95f, 0.55f, 0.1f, 1.0f}));
  p->mud = std::make_shared<engine::MeshData>(
      engine::make_box({l.zone_size.x, 0.06f, l.zone_size.z}, {0.35f, 0.24f, 0.12f, 1.0f}));
  p->water = std::make_shared<engine::MeshData>(
      engine::make_box({l.zone_size.x, 0.06f, l.zone_size.z}, {0.15f, 0.35f, 0.75f, 1.0f}));
  p->post = std::make_shared<engine::MeshData>(
      engine::make_box({0.4f, 5.0f, 0.4f}, {0.9f, 0.9f, 0.9f, 1.0f}));
  // The road runs along x at the finish, so the banner's long side is z: 10 + 1 = 11 m.
  p->flag = std::make_shared<engine::MeshData>(
      engine::make_box({0.3f, 1.2f, kRoadWidth + 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}));
  return p;
}

engine::GameObject& scenery(engine::World& world, const char* name, glm::vec3 at,
                            std::shared_ptr<engine::MeshData> mesh) {
  engine::GameObject& o = world.create(name, at);
  o.add<engine::MeshRenderer>().mesh = std::move(mesh);
  return o;
}

// A trigger has no renderer and is invisible; build adds a separate surface or banner where the
// player should see something.
engine::GameObject& trigger_zone(engine::World& world, const char* name, glm::vec3 at,
                                 glm::vec3 size) {
  engine::GameObject& o = world.create(name, at);
  o.add<engine::Collider>().set_box(size).is_trigger = true;
  return o;
}

void build(engine::Engine& e, std::shared_ptr<void> prepared) {
  auto p = std::static_pointer_cast<Prepared>(prepared);
  // A null pointer stays null through the cast; the meshes are then made here, so build also works
  // without a prepare step before it.
  if (!p) p = std::static_pointer_cast<Prepared>(prepare());
  engine::World& world = e.world;
  const TestLevelLayout& l = test_level_layout();

  auto& ground = scenery(world, "Ground", {0, 0, 0}, p->ground);
  ground.add<engine::Collider>().set_mesh(p->ground_shape);
  auto& road = scenery(world, "Road", {0, 0, 0}, p->road);
  road.add<engine::Collider>().set_mesh(p->road_shape);

  // The obstacle slides across the straight.
  auto& obstacle = scenery(world, "Obstacle", l.obstacle, p->obstacle);
  // A kinematic body is not pushed by forces or hits, so a car cannot knock the block off its
  // line.
  obstacle.add<engine::RigidBody>().is_kinematic = true;
  obstacle.add<engine::Collider>().set_box({2.0f, 2.0f, 2.0f});
  auto& hurdle = obstacle.add<HurdleBox>();
  hurdle.Direction = 1;
  hurdle.Speed = 2.0f;
  // From x = -8 a stroke of 16 ends at x = 8. The block is 2 m wide, so at either end its inner
  // face is at 7, clear of the road edge at 5.
  hurdle.Distance = l.obstacle_stroke;
  hurdle.ResetPosition = l.checkpoint;

  auto& mud = trigger_zone(world, "Mud", l.reset_zone, l.zone_size);
  mud.add<HurdleGameOverTrigger>().ResetPosition = l.checkpoint;
  // Puts the thin slab at the foot of the zone: 1.5 - (1.5 - 0.08) = 0.08, so with its 0.06 m
  // thickness it spans 0.05 to 0.11, just above the ground at 0.
  scenery(world, "Mud Surface", l.reset_zone - glm::vec3(0, l.zone_size.y * 0.5f - 0.08f, 0), p->mud);

  auto& water = trigger_zone(world, "Water", l.deadly_zone, l.zone_size);
  water.add<GameOverScript>();
  scenery(world, "Water Surface", l.deadly_zone - glm::vec3(0, l.zone_size.y * 0.5f - 0.08f, 0),
          p->water);

  auto& finish = trigger_zone(world, "GameComplete", l.finish, {2.0f, 6.0f, kRoadWidth + 2.0f});
  finish.add<GameCompleteFlag>().D = clips::FinishJingle();
  // The finish centre lies 3 m above the road, half the trigger's height of 6: 11.05 - 3 = 8.05,
  // the road surface there. Posts and banner are measured up from it.
  const float ground_y = l.finish.y - 3.0f;
  scenery(world, "Finish Post Left", {l.finish.x, ground_y + 2.5f, l.finish.z - kRoadWidth * 0.5f - 0.8f},
          p->post);
  scenery(world, "Finish Post Right", {l.finish.x, ground_y + 2.5f, l.finish.z + kRoadWidth * 0.5f + 0.8f},
          p->post);
  scenery(world, "Finish Banner", {l.finish.x, ground_y + 5.0f, l.finish.z}, p->flag);

  RaceRigSettings rig;
  rig.car_start = l.start;
  rig.sky_material = "Day";
  add_race_rig(e, rig);
}

}  // namespace

const TestLevelLayout& test_level_layout() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. The
  // zones' inner edges are at x = 12 and -12, 7 m off the road, and they span z 19 to 31, so the
  // checkpoint at z = 15 is outside both.
  static const TestLevelLayout layout{
      /*start=*/{{0.0f, kRoadLift + 0.3f, 0.0f}, kHeadingZ},
      /*obstacle=*/{-8.0f, 1.0f + kRoadLift, 70.0f},
      /*obstacle_stroke=*/16.0f,
      /*reset_zone=*/{-16.0f, 1.5f, 25.0f},
      /*checkpoint=*/{{0.0f, kRoadLift + 0.3f, 15.0f}, kHeadingZ},
      /*deadly_zone=*/{16.0f, 1.5f, 25.0f},
      /*finish=*/{150.0f, 8.0f + kRoadLift + 3.0f, 140.0f},
      /*zone_size=*/{8.0f, 3.0f, 12.0f},
  };
  return layout;
}

void add_test_level_scene(engine::SceneCatalogue& catalogue) {
  catalogue.add(kTestLevelName, {prepare, build});
}

}  // namespace quendal
