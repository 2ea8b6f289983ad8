// render_demo: draws the renderer's test view in a window and saves it as a PNG.
//   render_demo [FILE.png] [--quality N] [--frames N] [--size WxH] [--overview] [--sunward]
// --overview looks from a hill back along the course; --sunward looks up at the sun.
// Run it under xvfb-run where there is no display.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/test_view/demo_scene.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/fixtures/DemoWindow.h"

int main(int argc, char** argv) {
  std::string out = "render_demo.png";
  int quality = 3, frames = 3, width = 1024, height = 768;
  bool overview = false, sunward = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--quality" && i + 1 < argc) {
      quality = std::atoi(argv[++i]);
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (a == "--overview") {
      overview = true;
    } else if (a == "--sunward") {
      sunward = true;
    } else if (a == "--size" && i + 1 < argc) {
      std::sscanf(argv[++i], "%dx%d", &width, &height);
    } else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: render_demo [FILE.png] [--quality N] [--frames N] [--size WxH] [--overview] [--sunward]\n");
      return 2;
    } else {
      out = a;
    }
  }
  engine::Engine engine;
  engine::RenderSettings settings;
  settings.attach(engine);
  auto window = engine::Window::open(engine, quendal::demo_window::options("render demo", width, height));
  if (!window) return 1;
  int status = 1;
  {
    engine::Renderer renderer(engine, *window, settings);
    engine::Device device(engine);
    device.attach_window(*window);
    settings.set_quality_level(quality);
    auto view = demo::build_test_view(engine, settings);
    if (overview) {
      glm::vec3 eye(120, 45, 300), target(40, 0, 80);
      view.camera->transform().set_position_and_rotation(eye, demo::look_rotation(target - eye));
    }
    if (sunward) {
      glm::vec3 eye(20, 40, 215), to_sun = -glm::normalize(settings.sun_direction);
      glm::vec3 look = glm::normalize(glm::vec3(to_sun.x, to_sun.y * 0.45f, to_sun.z));
      view.camera->transform().set_position_and_rotation(eye, demo::look_rotation(look));
    }
    std::fprintf(stderr, "render_demo: %d objects, %ld triangles\n", view.objects, view.triangles);
    status = quendal::demo_window::run_and_capture(engine, *window, device, frames, out);
    engine.world.clear();
  }
  return status;
}
