#include "race/level/LevelWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/instanced_mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

namespace levels {
namespace {

engine::GameObject& drawn(engine::Engine& engine, const std::string& name, const MeshPtr& mesh,
                          const glm::vec3& position = glm::vec3(0.0f),
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
  engine::GameObject& o = engine.world.create(name, position, rotation);
  if (mesh) o.add<engine::MeshRenderer>().mesh = mesh;
  return o;
}

void solid_mesh(engine::GameObject& o, const PhysicsMeshPtr& mesh, float friction) {
  if (!mesh || mesh->empty()) return;
  engine::Collider& c = o.add<engine::Collider>();
  c.set_mesh(mesh);
  c.friction = friction;
}

// The solid scenery stands still for the whole race: one body per tile of the ground
// (kSceneryTile metres), each box a part of it, rather than one body per box. The physics
// then walks a few dozen bodies per step instead of hundreds; a car that hits a box meets
// the same box either way (a contact names the tile's object, which carries no tag).
void add_solid_tiles(engine::Engine& engine, engine::GameObject& scenery, const std::vector<SolidBox>& solids) {
  std::vector<std::pair<std::pair<int, int>, size_t>> order;
  order.reserve(solids.size());
  for (size_t i = 0; i < solids.size(); ++i) {
    const glm::vec3& c = solids[i].center;
    order.push_back({{int(std::floor(c.x / kSceneryTile)), int(std::floor(c.z / kSceneryTile))}, i});
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  engine::GameObject* tile = nullptr;
  size_t tiles = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k == 0 || order[k].first != order[k - 1].first) {
      // At the world's origin, so each box keeps its world placement as its offset.
      tile = &engine.world.create("SolidTile" + std::to_string(tiles++));
      tile->transform().set_parent(&scenery.transform());
    }
    const SolidBox& b = solids[order[k].second];
    engine::Collider& c = tile->add<engine::Collider>();
    c.orientation = b.rotation;
    c.set_box(b.size, b.center);
  }
}

}  // namespace

const char* sky_material_for(const std::string& preset) {
  if (preset == "dawn") return "Morning";
  if (preset == "dusk") return "Evening";
  if (preset == "overcast") return "Overcast";
  if (preset == "night") return "Night";
  return "Day";
}

void apply_level_look(engine::Engine& engine, const Level& level) {
  auto* rs = engine.services.get<engine::RenderSettings>();
  if (!rs) return;
  rs->set_sky_material(sky_material_for(level.sky.preset));
  rs->sky.top = level.sky.top;
  rs->sky.horizon = level.sky.horizon;
  rs->fog_enabled = level.fog.enabled;
  rs->fog_color = level.fog.color;
  rs->fog_density = level.fog.density;
  rs->ambient = level.light.ambient;
  rs->sun_direction = glm::normalize(level.light.sun_direction);
  rs->sun_color = level.light.sun_color;
}

engine::GameObject& build_level_world(engine::Engine& engine, const LevelGeometry& g) {
  // The ground and the road collide as a whole and are drawn in tiles.
  // Each tile with its detail: the ground's look from its colours, the road's grain.
  using Detail = engine::MeshRenderer::Detail;
  auto tiled = [&](engine::GameObject& parent, const std::string& name, const std::vector<MeshPtr>& meshes,
                   Detail detail, LookMask mask) {
    for (size_t i = 0; i < meshes.size(); ++i) {
      engine::GameObject& tile = drawn(engine, name + std::to_string(i), meshes[i]);
      tile.transform().set_parent(&parent.transform());
      tile.get<engine::MeshRenderer>()->detail = detail;
      tile.get<engine::MeshRenderer>()->mask = mask_of(mask);
    }
  };
  engine::GameObject& terrain = engine.world.create("Terrain");
  tiled(terrain, "TerrainTile", g.terrain_meshes, Detail::ground, LookMask::ground);
  // Tyres take their grip from each triangle's surface (grass, sand...); friction 1 here.
  // The ground's grid of heights stands where its shape is centred.
  if (g.terrain_collision && !g.terrain_collision->empty()) {
    engine::GameObject& ground = engine.world.create("TerrainGround", g.terrain_collision->origin());
    ground.transform().set_parent(&terrain.transform());
    solid_mesh(ground, g.terrain_collision, 1.0f);
  }
  engine::GameObject& road = engine.world.create("Road");
  tiled(road, "RoadTile", g.road_meshes, Detail::road, LookMask::road);
  solid_mesh(road, g.road_collision, 1.0f);
  if (g.railing_collision) {
    engine::GameObject& railings = drawn(engine, "Railings", g.railing_mesh);
    solid_mesh(railings, g.railing_collision, 0.5f);
    if (auto* r = railings.get<engine::MeshRenderer>()) r->mask = mask_of(LookMask::scenery);
  }
  if (g.piers_mesh) drawn(engine, "Piers", g.piers_mesh).get<engine::MeshRenderer>()->mask = mask_of(LookMask::scenery);
  for (size_t i = 0; i < g.surfaces.size(); ++i) {
    engine::GameObject& s = drawn(engine, "Surface" + std::to_string(i), g.surfaces[i].mesh,
                                  g.surfaces[i].position, g.surfaces[i].rotation);
    s.get<engine::MeshRenderer>()->cast_shadows = false;
    s.get<engine::MeshRenderer>()->mask = mask_of(g.surfaces[i].mask);
  }
  for (size_t i = 0; i < g.zone_frames.size(); ++i) {
    auto* frame = drawn(engine, "ZoneFrame" + std::to_string(i), g.zone_frames[i].mesh, g.zone_frames[i].position,
                        g.zone_frames[i].rotation)
                      .get<engine::MeshRenderer>();
    frame->unlit = true;
    frame->cast_shadows = false;
    frame->mask = mask_of(g.zone_frames[i].mask);
  }
  engine::GameObject& scenery = engine.world.create("Scenery");
  auto tiles = [&](const char* name, const std::vector<MeshPtr>& meshes, bool unlit, bool see_through,
                   LookMask mask = LookMask::scenery) {
    for (size_t i = 0; i < meshes.size(); ++i) {
      engine::GameObject& tile = drawn(engine, name + std::to_string(i), meshes[i]);
      tile.transform().set_parent(&scenery.transform());
      auto* r = tile.get<engine::MeshRenderer>();
      r->unlit = unlit;
      r->mask = mask_of(mask);
      if (see_through) {
        r->cast_shadows = false;
        r->tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.99f);  // drawn after the solid world, blended
      }
    }
  };
  tiles("SceneryTile", g.scenery_meshes, false, false);
  // What shines by itself is drawn at full colour; light on the ground is see-through.
  tiles("SceneryGlow", g.glow_meshes, true, false);
  tiles("LightPools", g.pools_meshes, true, true);
  for (size_t i = 0; i < g.copies.size(); ++i) {
    engine::GameObject& o = engine.world.create("SceneryCopies" + std::to_string(i));
    o.transform().set_parent(&scenery.transform());
    auto& im = o.add<engine::InstancedMesh>();
    im.set = g.copies[i].set;
    im.unlit = g.copies[i].unlit;
    im.cast_shadows = !g.copies[i].unlit;
    im.optional = g.copies[i].optional;
    im.mask = mask_of(LookMask::scenery);
  }
  // The zones' signs and the checkpoint posts; their reflective parts at full colour.
  const std::pair<const char*, const MarkTiles*> marks[] = {
      {"ResetSigns", &g.reset_marks}, {"DeadlySigns", &g.deadly_marks}, {"CheckpointPosts", &g.checkpoint_marks}};
  const LookMask mark_masks[] = {LookMask::reset_zone, LookMask::deadly_zone, LookMask::checkpoint};
  for (size_t k = 0; k < 3; ++k) {
    tiles(marks[k].first, marks[k].second->lit, false, false, mark_masks[k]);
    tiles((std::string(marks[k].first) + "Glow").c_str(), marks[k].second->glow, true, false, mark_masks[k]);
  }
  if (g.sea_mesh) {
    auto* sea = drawn(engine, "Sea", g.sea_mesh).get<engine::MeshRenderer>();
    sea->cast_shadows = false;
    sea->mask = mask_of(LookMask::scenery);
  }
  add_solid_tiles(engine, scenery, g.solids);
  const Finish& f = g.level.finish;
  engine::GameObject& arch = drawn(engine, "FinishArch", g.finish_mesh, f.placement.position, f.placement.rotation());
  if (auto* r = arch.get<engine::MeshRenderer>()) r->mask = mask_of(LookMask::finish);
  if (g.finish_glow_mesh && !g.finish_glow_mesh->indices.empty()) {
    engine::GameObject& lights = drawn(engine, "FinishLights", g.finish_glow_mesh, f.placement.position, f.placement.rotation());
    lights.get<engine::MeshRenderer>()->unlit = true;
    lights.get<engine::MeshRenderer>()->mask = mask_of(LookMask::finish);
  }
  for (size_t i = 0; i < g.finish_posts.size(); ++i) {
    engine::GameObject& post = engine.world.create("FinishPost" + std::to_string(i), g.finish_posts[i].center,
                                                   g.finish_posts[i].rotation);
    post.transform().set_parent(&arch.transform());
    post.add<engine::Collider>().set_box(g.finish_posts[i].size);
  }
  apply_level_look(engine, g.level);
  return arch;
}

}  // namespace levels
