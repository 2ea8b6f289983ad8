/*
 * Makes every numbered level a scene in two stages: the prepare step reads the file and builds its
 * geometry without an engine, and the build step turns that geometry into objects. A PreparedLevel
 * passes between them, holding either the geometry or an error text. The still world is built
 * first, then obstacles and zones, then the rig chosen by the level's kind, and the level's look
 * is applied last so it wins over the rig's. A level that can't be prepared or has no rig leads
 * back to the level list.
 */
#include "race/level/LevelScene.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "audio/GameClips.h"
#include "engine/core/log.h"
#include "engine/core/parallel.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "race/GameCompleteFlag.h"
#include "race/GameOverScript.h"
#include "race/HUrdleBoxRidder.h"
#include "race/HurdleBox.h"
#include "race/HurdleGameOverTrigger.h"
#include "race/RaceRig.h"
#include "race/level/CourseLine.h"
#include "race/level/HeadlightBeam.h"
#include "race/level/LevelParser.h"
#include "race/level/RainCurtain.h"
#include "race/level/LevelWorld.h"

namespace levels {
namespace {

quendal::Placement race_placement(const Placement& p) { return {p.position, p.rotation()}; }

// Returns the object so that the caller can add the component that reacts to the trigger; nothing
// here is drawn.
engine::GameObject& trigger(engine::Engine& engine, const std::string& name, const Placement& p,
                            const glm::vec3& size) {
  engine::GameObject& o = engine.world.create(name, p.position, p.rotation());
  o.add<engine::Collider>().set_box(size).is_trigger = true;
  return o;
}

// A block's reflective bands ride with it, drawn at full colour.
void add_glow(engine::Engine& engine, engine::GameObject& block, const MeshPtr& mesh) {
  engine::GameObject& glow = engine.world.create(block.name() + "Glow", block.transform().position(), block.transform().rotation());
  glow.transform().set_parent(&block.transform());
  auto& r = glow.add<engine::MeshRenderer>();
  r.mesh = mesh;
  r.unlit = true;
  r.mask = mask_of(LookMask::obstacle);
}

engine::MeshRenderer& add_block_look(engine::GameObject& block, const MeshPtr& mesh) {
  auto& r = block.add<engine::MeshRenderer>();
  r.mesh = mesh;
  r.mask = mask_of(LookMask::obstacle);
  return r;
}

// One index ties an obstacle to its meshes and its object name, so both mesh lists must be as long
// as the obstacle list and in the same order.
void add_obstacles(engine::Engine& engine, const LevelGeometry& g) {
  for (size_t i = 0; i < g.level.obstacles.size(); ++i) {
    const Obstacle& o = g.level.obstacles[i];
    const std::string name = obstacle_object_name(i);
    if (o.kind == ObstacleKind::moving) {
      // The stroke runs along the block's own axes: a carrier turned with the block holds
      // it, so its local position moves across the road.
      engine::GameObject& track = engine.world.create(name + "Track", o.placement.position, o.placement.rotation());
      engine::GameObject& block = engine.world.create(name, o.placement.position, o.placement.rotation());
      block.transform().set_parent(&track.transform());
      add_block_look(block, g.obstacle_meshes[i]);
      add_glow(engine, block, g.obstacle_glow_meshes[i]);
      // Kinematic, so the hurdle component moves the block and a car running into it does not push
      // it away.
      block.add<engine::RigidBody>().is_kinematic = true;
      block.add<engine::Collider>().set_box(o.size);
      quendal::HurdleBox& h = block.add<quendal::HurdleBox>();
      h.Direction = o.direction;
      h.Speed = o.speed;
      h.Distance = o.distance;
      // Without a reset placement in the level, the component keeps its own default.
      if (o.reset) h.ResetPosition = race_placement(*o.reset);
    } else {
      // Every kind other than moving comes here; these blocks have no carrier above them.
      engine::GameObject& block = engine.world.create(name, o.placement.position, o.placement.rotation());
      add_block_look(block, g.obstacle_meshes[i]);
      add_glow(engine, block, g.obstacle_glow_meshes[i]);
      block.add<engine::RigidBody>().is_kinematic = true;
      block.add<engine::Collider>().set_box(o.size);
      quendal::HUrdleBoxRidder& r = block.add<quendal::HUrdleBoxRidder>();
      r.Direction = o.direction;
      r.Speed = o.speed;
      r.Distance = o.distance;
    }
  }
}

void add_zones(engine::Engine& engine, const LevelGeometry& g) {
  for (size_t i = 0; i < g.level.reset_zones.size(); ++i) {
    const ResetZone& z = g.level.reset_zones[i];
    trigger(engine, "ResetZone" + std::to_string(i), z.placement, z.size)
        .add<quendal::HurdleGameOverTrigger>()
        .ResetPosition = race_placement(z.reset);
  }
  for (size_t i = 0; i < g.level.deadly_zones.size(); ++i) {
    const DeadlyZone& z = g.level.deadly_zones[i];
    trigger(engine, "DeadlyZone" + std::to_string(i), z.placement, z.size).add<quendal::GameOverScript>();
  }
  // Below everything: a car that leaves the world in any way ends its race.
  Placement floor;
  // Centres the floor under the course: a path from x -100 to 300 gives 100. The y of this 2D
  // point is a world z. With the lowest ground at -5 the box is centred at height -45.
  glm::vec2 mid = 0.5f * (g.path.min_xz() + g.path.max_xz());
  floor.position = glm::vec3(mid.x, g.lowest_ground - 40.0f, mid.y);
  trigger(engine, "WorldFloor", floor, glm::vec3(8000.0f, 20.0f, 8000.0f)).add<quendal::GameOverScript>();
}

// The arch and its solid posts come from build_level_world; this separate, undrawn object only
// notices the car passing.
void add_finish(engine::Engine& engine, const LevelGeometry& g) {
  const Finish& f = g.level.finish;
  engine::GameObject& flag = trigger(engine, kFinishObjectName, f.placement, f.size);
  flag.add<quendal::GameCompleteFlag>().D = clips::FinishJingle();
}

// The build's scraps and the heaps its worker threads kept for themselves go back to the
// system before the race starts, so what the race goes on to make is not counted on top
// of them (a few milliseconds with a drawn level's heap; this runs in the background).
void give_back_freed_memory() {
#if defined(__GLIBC__)
  // The 0 asks glibc to keep no spare room at the top of the heap. With other C libraries the
  // function does nothing.
  malloc_trim(0);
#endif
}

}  // namespace

// Counted from 0 in the order of the level's obstacle list; the carrier and the glow add "Track"
// and "Glow" to this name.
std::string obstacle_object_name(size_t index) { return "Obstacle" + std::to_string(index); }

void add_race_level_rig(engine::Engine& engine, const LevelGeometry& g) {
  add_finish(engine, g);
  quendal::RaceRigSettings rig;
  rig.car_start = race_placement(g.level.start);
  rig.sky_material = sky_material_for(g.level.sky.preset);
  // Without fog the rig settings keep their defaults here; apply_level_look later switches fog on
  // or off for the scene.
  if (g.level.fog.enabled) {
    rig.fog_color = g.level.fog.color;
    rig.fog_density = g.level.fog.density;
  }
  rig.ambient = g.level.light.ambient;
  rig.rain = g.level.rain;
  rig.rain_position = g.level.start.position;
  rig.course_line = std::make_shared<const CourseLine>(g.level, g.path);
  add_race_rig(engine, rig);
}

LevelRigs race_level_rigs() {
  LevelRigs rigs;
  rigs.add("race", add_race_level_rig, quendal::prepare_race_rig);
  return rigs;
}

bool build_level_scene(engine::Engine& engine, const LevelGeometry& g, const LevelRigs& rigs) {
  // Looked up before any object is created, so that a refused level leaves the world untouched.
  const LevelRigBuilder* rig = rigs.find(g.level.kind);
  if (!rig) {
    engine::Log::error("level", g.level.scene_name() + ": no rig for levels of kind \"" + g.level.kind + "\"");
    return false;
  }
  build_level_world(engine, g);
  add_obstacles(engine, g);
  add_zones(engine, g);
  (*rig)(engine, g);
  // Added here and not in a rig, so that a level of any registered kind gets its rain and
  // headlights.
  if (g.level.rain) engine.world.create("RainStreaks").add<RainCurtain>();
  if (g.dark) engine.world.create("Headlights").add<HeadlightBeam>();
  // The level's own look (its sky colours and sun) over the rig's defaults.
  apply_level_look(engine, g.level);
  return true;
}

void add_level_scenes(engine::SceneCatalogue& catalogue, const LevelRigs& rigs, LevelMeshes meshes) {
  // The definitions are used after this call has returned, so they share ownership of a copy of
  // the table instead of referring to the caller's.
  auto table = std::make_shared<const LevelRigs>(rigs);
  for (int n = 1; n <= kLevelCount; ++n) {
    engine::SceneDefinition def;
    // A fault is not reported here: it travels in the error text with the geometry left empty, and
    // the build step logs it.
    def.prepare = [n, meshes, table]() -> std::shared_ptr<void> {
      auto p = std::make_shared<PreparedLevel>();
      LevelResult r = load_level_file(level_file_path(n));
      if (!r.ok()) {
        p->error = r.summary();
        return p;
      }
      // Refers to local variables of this call, so it must have finished before the lambda
      // returns.
      auto course = [&] { p->geometry = build_geometry(*r.level, meshes); };
      // What the rig's first frames need is made while the course is built.
      const LevelRigPreparer* rig = meshes == LevelMeshes::drawn ? table->preparer(r.level->kind) : nullptr;
      // Null for an undrawn run, for a rig with nothing to prepare and for an unregistered kind;
      // the last is only refused later, in build_level_scene.
      if (rig)
        engine::run_together({course, *rig});
      else
        course();
      give_back_freed_memory();
      return p;
    };
    def.build = [n, table, meshes](engine::Engine& engine, std::shared_ptr<void> prepared) {
      auto p = std::static_pointer_cast<PreparedLevel>(prepared);
      // With nothing prepared in advance, the level is prepared on the spot, and the caller waits
      // for it.
      if (!p) p = std::make_shared<PreparedLevel>(prepare_level(n, meshes));
      if (!p->geometry) {
        engine::Log::error("level", p->error);
        engine.scenes.load("StoreLevelReal");
        return;
      }
      // build_level_scene has already logged the reason, so only the way back to the list is left
      // to do.
      if (!build_level_scene(engine, *p->geometry, *table)) engine.scenes.load("StoreLevelReal");
    };
    catalogue.add("Level" + std::to_string(n), def);
  }
}

}  // namespace levels
