// gui_demo: the showcase screen in a window, saved as a PNG to look at.
//   gui_demo [FILE.png] [--size WxH] [--skin normal|retina] [--dialog] [--hover X,Y] [--pictures]
// --pictures shows every picture drawn by code, released and pressed, instead.
// Run it under xvfb-run where there is no display.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/overlay/canvas.h"
#include "engine/overlay/overlay.h"
#include "engine/overlay/pictures.h"
#include "engine/overlay/screen_image.h"
#include "engine/render/window.h"
#include "tests/fixtures/DemoWindow.h"
#include "tests/gui/gui_showcase.h"

namespace {

// Lays the pictures out in rows from the top left of a 1024 by 768 area, each one a ScreenImage
// entity of its own. Rectangles are given by their lower left corner with y going up, so rows move
// down by lowering y.
void show_pictures(engine::Engine& engine) {
  namespace pics = engine::pictures;
  using D = pics::Direction;
  std::vector<std::pair<engine::PictureRef, float>> all = {
      {pics::pedal(false), 0.5f}, {pics::pedal(true), 0.5f}, {pics::brake_pedal(false), 0.5f},
      {pics::brake_pedal(true), 0.5f}, {pics::arrow(D::left, false), 0.5f}, {pics::arrow(D::right, true), 0.5f},
      {pics::camera_icon(), 0.5f}, {pics::loading_icon(), 0.5f}, {pics::panel_tilt(false), 0.5f},
      {pics::panel_buttons(false), 0.5f}, {pics::panel_tilt(true), 0.5f}, {pics::panel_buttons(true), 0.5f}};
  auto& back = engine.world.create("back").add<engine::ScreenImage>();
  engine::Canvas c(4, 4);
  // The distance function answers -1 everywhere, meaning inside the shape, so the whole canvas
  // takes the colour; four pixels a side are enough for a flat one.
  c.fill([](glm::vec2) { return -1.0f; }, engine::rgba(0x35506e));
  back.picture = std::make_shared<engine::Picture>(c.finish("back"));
  back.set_rect(0, 0, 1024, 768);
  back.depth = -1;
  // y is the top edge of the current row, and row is the height of its tallest picture so far.
  float x = 10, y = 768 - 10, row = 0;
  for (auto& [p, scale] : all) {
    float w = p->width() * scale, h = p->height() * scale;
    // A picture 200 wide at x 850 would end at 1050, so it starts a new row at x 10, below the
    // tallest picture of the last one.
    if (x + w > 1024) {
      x = 10;
      y -= row + 10;
      row = 0;
    }
    auto& im = engine.world.create(p->name.c_str()).add<engine::ScreenImage>();
    im.picture = p;
    im.set_rect(x, y - h, w, h);
    x += w + 10;
    row = std::max(row, h);
  }
}

}  // namespace

// Returns 0 once the PNG is written, 1 if the window, the read back or the write fails, and 2 for
// an unknown option.
int main(int argc, char** argv) {
  std::string out = "gui_demo.png", skin;
  int width = 1024, height = 768;
  bool dialog = false, sheet = false;
  float hover_x = -1, hover_y = -1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that comes last without its value fails this test and ends in the usage message.
    // Text that does not parse leaves the defaults.
    if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
    else if (a == "--skin" && i + 1 < argc) skin = argv[++i];
    else if (a == "--dialog") dialog = true;
    else if (a == "--pictures") sheet = true;
    else if (a == "--hover" && i + 1 < argc) std::sscanf(argv[++i], "%f,%f", &hover_x, &hover_y);
    else if (a.rfind("--", 0) == 0) {
      std::fprintf(stderr, "usage: gui_demo [FILE.png] [--size WxH] [--skin normal|retina] [--dialog] [--hover X,Y] [--pictures]\n");
      return 2;
    } else out = a;
  }
  // Chosen after the loop so that --size counts wherever it stands: the default width of 1024
  // gives retina.
  if (skin.empty()) skin = width >= 960 ? "retina" : "normal";

  engine::Engine engine;
  auto window = engine::Window::open(engine, quendal::demo_window::options("gui demo", width, height));
  if (!window) return 1;
  int status = 1;
  {
    // This scope ends before window.reset(), so the device, GUI and overlay are destroyed while
    // the window still exists.
    engine::Device device(engine);
    device.attach_window(*window);
    engine.hooks.draw.push_back([] {
      glClearColor(0.1f, 0.1f, 0.12f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    });
    engine::Input input;
    input.attach(engine);
    engine::Gui gui;
    gui.attach(engine);
    engine::Overlay overlay;
    overlay.attach(engine);
    int events = window->add_event_listener([&](const SDL_Event& e) { input.handle_event(e); });
    engine.run_frame(1.0 / 60.0);  // the GUI knows the screen size from here on
    std::shared_ptr<gui_testing::ShowcaseState> state;
    if (sheet) show_pictures(engine);
    else state = gui_testing::build_showcase(engine, skin.c_str());
    if (state) state->dialog = dialog;
    // --hover counts y from the top, the input from the bottom: 100 on a screen 768 high becomes
    // 668. A negative x means no hover.
    if (hover_x >= 0) input.set_mouse_position({hover_x, static_cast<float>(device.screen_height()) - hover_y});
    // Text needs a second frame to draw with its baked size, so several pass before the capture.
    for (int i = 0; i < 4; ++i) {
      window->poll_events();
      engine.run_frame(1.0 / 60.0);
      window->present();
    }
    window->poll_events();
    engine.run_frame(1.0 / 60.0);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Read before present(), because the back buffer's contents are undefined after a swap.
    if (window->read_pixels(rgba, w, h) && engine::write_png_atomically(out, rgba, w, h)) status = 0;
    window->present();
    engine.world.clear();
    // The listener holds a reference to input, so it must go before input does.
    window->remove_event_listener(events);
    gui.release_gl();
    overlay.release_gl();
  }
  window.reset();
  if (status == 0) std::printf("%s\n", out.c_str());
  return status;
}
