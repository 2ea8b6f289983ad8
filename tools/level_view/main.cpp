// level_view: draws a level's course in a window from a camera placed on the road, and
// saves the picture. For looking at the courses while building them.
//   level_view <level number> <out.png> [metres along the road | hazardK] [height] [look back]
// "hazard3" stands 35 m short of the fourth hazard (obstacles first, then the zones), to
// see how it reads at the course's hour. The course is built as the game builds it, with
// its moving blocks and rain, without a race rig.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "race/level/LevelScene.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: level_view <level> <out.png> [metres] [height] [back]\n");
    return 2;
  }
  int number = std::atoi(argv[1]);
  std::string where = argc > 3 ? argv[3] : "5";
  float height = argc > 4 ? static_cast<float>(std::atof(argv[4])) : 3.0f;
  float back = argc > 5 ? static_cast<float>(std::atof(argv[5])) : 9.0f;
  levels::PreparedLevel prepared = levels::prepare_level(number);
  if (!prepared.geometry) {
    std::fprintf(stderr, "%s\n", prepared.error.c_str());
    return 1;
  }
  engine::Engine engine;
  engine::RenderSettings settings;
  settings.attach(engine);
  engine::Device device(engine);
  engine::PhysicsWorld physics;
  physics.attach(engine);
  auto window = engine::Window::open(engine, {});
  if (!window) return 1;
  engine.headless = false;
  device.attach_window(*window);
  {
    engine::Renderer renderer(engine, *window, settings);
    engine.hooks.draw.push_back([&] { window->present(); });
    const levels::LevelGeometry& g = *prepared.geometry;
    float along = static_cast<float>(std::atof(where.c_str()));
    if (where.rfind("hazard", 0) == 0) {
      size_t k = static_cast<size_t>(std::atoi(where.c_str() + 6));
      std::vector<glm::vec3> spots;
      for (const levels::Obstacle& o : g.level.obstacles) spots.push_back(o.placement.position);
      for (const levels::ResetZone& z : g.level.reset_zones) spots.push_back(z.placement.position);
      if (k >= spots.size()) {
        std::fprintf(stderr, "Level%d has %zu hazards\n", number, spots.size());
        return 1;
      }
      along = std::max(0.0f, g.path.project(spots[k]).distance - 35.0f);
    }
    auto tris = [](const levels::MeshPtr& m) { return m ? m->triangle_count() : size_t{0}; };
    auto all = [&](const std::vector<levels::MeshPtr>& v) {
      size_t t = 0;
      for (const auto& m : v) t += tris(m);
      return t;
    };
    size_t blocks = 0;
    for (const auto& m : g.obstacle_meshes) blocks += tris(m);
    std::printf("Level%d: triangles: ground %zu, road %zu, scenery %zu, glow %zu, light %zu, blocks %zu; %zu solids; %zu scenery tiles\n",
                number, all(g.terrain_meshes), all(g.road_meshes), all(g.scenery_meshes), all(g.glow_meshes),
                all(g.pools_meshes), blocks, g.solids.size(), g.scenery_meshes.size());
    levels::LevelRigs rigs;
    for (const char* kind : {"race", "tutorial"}) rigs.add(kind, [](engine::Engine&, const levels::LevelGeometry&) {});
    levels::build_level_scene(engine, g, rigs);
    levels::RoadSample at = g.path.at(along);
    levels::RoadSample ahead = g.path.at(along + 30.0f);
    glm::vec3 eye = at.position - at.tangent * back + glm::vec3(0, height, 0);
    glm::vec3 look = ahead.position + glm::vec3(0, 1.0f, 0) - eye;
    glm::quat rot = glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0));
    engine::GameObject& cam = engine.world.create("View", eye, rot);
    cam.add<engine::Camera>();
    engine.world.initialize_pending();
    for (int i = 0; i < 3; ++i) {
      window->poll_events();
      engine.run_frame(1.0 / 60.0);
    }
    device.capture_to_path(argv[2], true);
    for (int i = 0; i < 4 && !engine.quit_requested; ++i) {
      window->poll_events();
      engine.run_frame(1.0 / 60.0);
    }
    device.wait_for_background();
    engine.world.clear();
  }
  device.detach_window();
  window.reset();
  return 0;
}
