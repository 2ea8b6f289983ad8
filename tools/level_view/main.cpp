// level_view: draws a level's course in a window from a camera placed on the road, and
// saves the picture. For looking at the courses while building them.
//   level_view <level number> <out.png> [metres along the road] [height] [look back]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "race/level/LevelWorld.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: level_view <level> <out.png> [metres] [height] [back]\n");
    return 2;
  }
  int number = std::atoi(argv[1]);
  float along = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 5.0f;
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
    levels::build_level_world(engine, g);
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
