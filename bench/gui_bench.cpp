// The GUI and overlay: a menu-like screen of about twenty widgets (buttons, a box,
// labels, sliders, a toggle, a scroll view of six rows) over a background, pedals, a
// camera button and a clock text. Headless frames build every draw list; windowed
// frames also render them with OpenGL (SDL's offscreen driver where there is no display).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/overlay/canvas.h"
#include "engine/overlay/overlay.h"
#include "engine/overlay/screen_image.h"
#include "engine/overlay/screen_text.h"
#include "engine/render/window.h"
#include "tests/gui/gui_showcase.h"

namespace {

using namespace engine;

// The engine is declared first, so C++ destroys it last: the input, GUI and overlay attached to it
// go away while it is still alive. The constructor ends with one frame, so a benchmark adds its
// widgets to an engine that has already run.
struct Headless {
  Engine engine;
  Input input;
  Gui gui;
  Overlay overlay;
  Headless() {
    input.attach(engine);
    gui.attach(engine);
    overlay.attach(engine);
    engine.run_frame(1.0 / 60.0);
  }
};

void BM_MenuFrameHeadless(benchmark::State& state) {
  Headless h;
  auto screen = gui_testing::build_showcase(h.engine, "normal");
  for (int i = 0; i < 3; ++i) h.engine.run_frame(1.0 / 60.0);  // fonts baked
  for (auto _ : state) h.engine.run_frame(1.0 / 60.0);
  // Read after the timed loop, so this is the size of the last frame's draw data, not a sum over
  // the run.
  state.counters["vertices"] = static_cast<double>(h.gui.draw_data().TotalVtxCount);
}
BENCHMARK(BM_MenuFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameWithPressedPointer(benchmark::State& state) {
  Headless h;
  auto screen = gui_testing::build_showcase(h.engine, "normal");
  // The finger goes down once and is not lifted; the moves below use the same id, 1, to continue
  // that touch.
  h.input.touch_down(1, {300, 200});
  for (int i = 0; i < 3; ++i) h.engine.run_frame(1.0 / 60.0);
  float x = 300;
  for (auto _ : state) {
    // Moves 3 a frame from 300 until it passes 700: after 699 comes 702, and the next frame jumps
    // back to 300, so the sweep repeats every 135 frames.
    x = x > 700 ? 300 : x + 3;
    h.input.touch_move(1, {x, 200});
    h.engine.run_frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_MenuFrameWithPressedPointer)->Unit(benchmark::kMicrosecond);

// Times the overlay's build alone, outside a whole frame. The images stand 16 to a row, 60 apart
// and 56 wide: number 17 lands at (60, 60). Depths cycle through 0, 1, 2, so creation order is not
// depth order. One image in five brings a text: 4 texts for 20 images, 40 for 200.
void BM_OverlayBuild(benchmark::State& state) {
  Headless h;
  auto picture = std::make_shared<Picture>(64, 64, glm::u8vec4(255));
  for (int i = 0; i < state.range(0); ++i) {
    auto& im = h.engine.world.create("image").add<ScreenImage>();
    im.picture = picture;
    im.set_rect(static_cast<float>(i % 16) * 60.0f, static_cast<float>(i / 16) * 60.0f, 56, 56);
    im.depth = i % 3;
    if (i % 5 == 0) {
      auto& t = h.engine.world.create("text").add<ScreenText>();
      t.text = "Time:  1:23.45";
      t.font_size = 24;
      t.pixel_offset = {static_cast<float>(i) * 7.0f, 700};
    }
  }
  h.engine.run_frame(1.0 / 60.0);
  for (auto _ : state) h.overlay.build();
  // Items are images; the texts are left out of the rate.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OverlayBuild)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// The cost of the first frame at a font size not seen before.
void BM_FontBakeNewSize(benchmark::State& state) {
  FontLibrary fonts;
  int size = 10;
  for (auto _ : state) {
    // The first size asked for is 11, and 10 follows 90, so 81 sizes pass before one comes round
    // again.
    size = size >= 90 ? 10 : size + 1;
    fonts.get("DejaVuSans-Bold", size);
    fonts.prepare_frame();
  }
  state.counters["sizes_kept"] = fonts.baked_count();
}
BENCHMARK(BM_FontBakeNewSize)->Unit(benchmark::kMillisecond);

void BM_CanvasRoundButton(benchmark::State& state) {
  for (auto _ : state) {
    Canvas c(192, 192);
    // The glow's circle sits 6 pixels lower than the button's, so it shows beneath it. The button
    // spans y 92 - 84 = 8 to 92 + 84 = 176, the same ends as its gradient.
    c.glow([](glm::vec2 p) { return shape::circle(p, {96, 98}, 84); }, rgba(0, 0.5f), 7);
    c.fill([](glm::vec2 p) { return shape::circle(p, {96, 92}, 84); },
           paint_with::linear({0, 8}, {0, 176}, rgba(0x4a5a6e), rgba(0x1b2430)));
    benchmark::DoNotOptimize(c.finish("button"));
  }
}
BENCHMARK(BM_CanvasRoundButton)->Unit(benchmark::kMillisecond);

void BM_MenuFrameWindowed(benchmark::State& state) {
  // SDL reads the driver's name when its video starts, so it must be set before the window opens.
  // An empty DISPLAY counts as no display.
  const char* display = std::getenv("DISPLAY");
  ::setenv("SDL_VIDEODRIVER", display && *display ? "x11" : "offscreen", 1);
  Engine engine;
  WindowOptions options;
  // With vsync, present() could wait for the screen's refresh, and the figure would show that wait
  // instead of the work.
  options.vsync = false;
  auto window = Window::open(engine, options);
  if (!window) {
    state.SkipWithError("no window can be opened here");
    return;
  }
  {
    // This inner scope ends before window.reset(), so the device, GUI and overlay are destroyed
    // while the window still exists.
    Device device(engine);
    device.attach_window(*window);
    // A buffer swap leaves the back buffer's contents undefined, so the frame clears it. The
    // lambda captures nothing and can safely outlive this scope in the engine's hooks.
    engine.hooks.draw.push_back([] {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    });
    Input input;
    input.attach(engine);
    Gui gui;
    gui.attach(engine);
    Overlay overlay;
    overlay.attach(engine);
    engine.run_frame(1.0 / 60.0);
    auto screen = gui_testing::build_showcase(engine, "retina");
    for (int i = 0; i < 3; ++i) {
      engine.run_frame(1.0 / 60.0);
      window->present();
    }
    for (auto _ : state) {
      window->poll_events();
      engine.run_frame(1.0 / 60.0);
      glFinish();  // count the drawing, not just its queueing
      window->present();
    }
    // The widgets go while the GUI and overlay still exist; then both give up their GL objects,
    // which needs the window's context.
    engine.world.clear();
    gui.release_gl();
    overlay.release_gl();
  }
  window.reset();
}
BENCHMARK(BM_MenuFrameWindowed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
