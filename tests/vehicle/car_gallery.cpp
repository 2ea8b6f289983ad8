// car_gallery: the four cars side by side on a ground plane, saved as a PNG to look at.
//   car_gallery [FILE.png] [--view front|side|rear|top] [--steer]
// Run it under xvfb-run where there is no display.
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/fixtures/DemoWindow.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_templates.h"
#include "vehicle/standard_input.h"

// Reads the options, builds a small world of ground, cars and camera, runs it for a while and
// writes the picture. The settings and the physics are attached to the engine before the window
// opens, and the renderer and device are made on top of that window. The exit code is 1 if no
// window opens, otherwise what run_and_capture() returns.
int main(int argc, char** argv) {
  std::string out = "car_gallery.png", view = "front";
  bool steer = false;
  // An argument that is no option is taken as the output file, and the last such argument wins.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--view" && i + 1 < argc)
      view = argv[++i];
    else if (a == "--steer")
      steer = true;
    else
      out = a;
  }
  engine::Engine engine;
  engine::RenderSettings settings;
  settings.attach(engine);
  engine::PhysicsWorld physics;
  physics.attach(engine);
  auto window = engine::Window::open(engine, quendal::demo_window::options("car gallery"));
  if (!window) return 1;
  int status = 1;
  {
    // Renderer and device live in this inner block, so they are gone before the window they use.
    engine::Renderer renderer(engine, *window, settings);
    engine::Device device(engine);
    device.attach_window(*window);
    settings.set_quality_level(3);
    engine::GameObject& ground = engine.world.create("Ground");
    engine::MeshData plane = engine::make_plane({200, 200}, {0.35f, 0.45f, 0.3f, 1});
    // The collider gets the drawn plane's positions and indices, so the cars rest exactly on the
    // ground that is seen.
    std::vector<glm::vec3> v;
    for (auto& p : plane.vertices) v.push_back(p.position);
    ground.add<engine::Collider>().set_mesh(v, plane.indices);
    ground.add<engine::MeshRenderer>().mesh = std::make_shared<engine::MeshData>(plane);
    auto cars = vehicle::car_templates();
    for (int i = 0; i < 4; ++i) {
      // The cars stand 6 m apart and centred on the origin, at x = -9, -3, 3 and 9.
      auto& car = engine.world.instantiate(cars[size_t(i)], {-9.0f + 6.0f * i, 0, 0},
                                           glm::quat(1, 0, 0, 0));
      // With StandardInput off, the steering set on the next line is the input the car keeps.
      car.get<vehicle::StandardInput>()->enabled = false;
      if (steer) car.get<vehicle::CarController>()->set_inputs(1, 0, 0, 0);
    }
    engine::GameObject& cam = engine.world.create("Camera");
    cam.add<engine::Camera>().fov_degrees = 50;
    // The cars face +z, so the front view looks from positive z and the rear view from negative z.
    // A view name that matches none of these gives the front view.
    glm::vec3 eye = view == "side"   ? glm::vec3(14, 3, 0)
                    : view == "rear" ? glm::vec3(-2, 4, -16)
                    : view == "top"  ? glm::vec3(0, 22, -6)
                                     : glm::vec3(-2, 4, 15);
    glm::vec3 target(0, 0.8f, 0);
    // Builds the camera's axes with z toward the target. For the side view z is about (-0.99,
    // -0.16, 0), which makes x = (0, 0, 1). The eye must not be straight above the target: the
    // cross product would be zero and could not be normalized, which the top view avoids by
    // standing 6 m back.
    glm::vec3 z = glm::normalize(target - eye),
              x = glm::normalize(glm::cross(glm::vec3(0, 1, 0), z));
    cam.transform().set_position_and_rotation(eye,
                                              glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
    status = quendal::demo_window::run_and_capture(engine, *window, device, 90, out);
    // Empties the world while the renderer, device and physics its objects may use still exist.
    engine.world.clear();
  }
  return status;
}
