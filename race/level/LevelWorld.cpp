#include "race/level/LevelWorld.h"

#include "engine/physics/collider.h"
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
  auto tiled = [&](engine::GameObject& parent, const std::string& name, const std::vector<MeshPtr>& meshes) {
    for (size_t i = 0; i < meshes.size(); ++i) drawn(engine, name + std::to_string(i), meshes[i]).transform().set_parent(&parent.transform());
  };
  engine::GameObject& terrain = engine.world.create("Terrain");
  tiled(terrain, "TerrainTile", g.terrain_meshes);
  // Tyres take their grip from each triangle's surface (grass, sand...); friction 1 here.
  // The ground's grid of heights stands where its shape is centred.
  if (g.terrain_collision && !g.terrain_collision->empty()) {
    engine::GameObject& ground = engine.world.create("TerrainGround", g.terrain_collision->origin());
    ground.transform().set_parent(&terrain.transform());
    solid_mesh(ground, g.terrain_collision, 1.0f);
  }
  engine::GameObject& road = engine.world.create("Road");
  tiled(road, "RoadTile", g.road_meshes);
  solid_mesh(road, g.road_collision, 1.0f);
  if (g.railing_collision) solid_mesh(drawn(engine, "Railings", g.railing_mesh), g.railing_collision, 0.5f);
  if (g.piers_mesh) drawn(engine, "Piers", g.piers_mesh);
  for (size_t i = 0; i < g.surfaces.size(); ++i) {
    engine::GameObject& s = drawn(engine, "Surface" + std::to_string(i), g.surfaces[i].mesh,
                                  g.surfaces[i].position, g.surfaces[i].rotation);
    s.get<engine::MeshRenderer>()->cast_shadows = false;
  }
  engine::GameObject& scenery = engine.world.create("Scenery");
  auto tiles = [&](const char* name, const std::vector<MeshPtr>& meshes, bool unlit, bool see_through) {
    for (size_t i = 0; i < meshes.size(); ++i) {
      engine::GameObject& tile = drawn(engine, name + std::to_string(i), meshes[i]);
      tile.transform().set_parent(&scenery.transform());
      auto* r = tile.get<engine::MeshRenderer>();
      r->unlit = unlit;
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
  if (g.sea_mesh) drawn(engine, "Sea", g.sea_mesh).get<engine::MeshRenderer>()->cast_shadows = false;
  for (size_t i = 0; i < g.solids.size(); ++i) {
    engine::GameObject& s = engine.world.create("Solid" + std::to_string(i), g.solids[i].center, g.solids[i].rotation);
    s.transform().set_parent(&scenery.transform());
    s.add<engine::Collider>().set_box(g.solids[i].size);
  }
  const Finish& f = g.level.finish;
  engine::GameObject& arch = drawn(engine, "FinishArch", g.finish_mesh, f.placement.position, f.placement.rotation());
  if (g.finish_glow_mesh && !g.finish_glow_mesh->indices.empty()) {
    engine::GameObject& lights = drawn(engine, "FinishLights", g.finish_glow_mesh, f.placement.position, f.placement.rotation());
    lights.get<engine::MeshRenderer>()->unlit = true;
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
