// One frame's 3D draw of the renderer's test view (terrain, road, buildings, trees, a
// car) at 1024x768 under whatever GL this machine has (llvmpipe here), per quality
// level. Uses the display when there is one, else SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"
#include "engine/render/quality_level.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "app/test_view/demo_scene.h"

namespace {

struct Fixture {
  engine::Engine engine;
  engine::RenderSettings settings;
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;

  Fixture() {
    const char* display = std::getenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", display && *display ? "x11" : "offscreen", 1);
    engine::WindowOptions options;
    options.title = "render bench";
    options.vsync = false;
    window = engine::Window::open(engine, options);
    if (!window) return;
    renderer = std::make_unique<engine::Renderer>(engine, *window, settings);
    demo::build_test_view(engine, settings);
  }
  ~Fixture() {
    engine.world.clear();
    renderer.reset();
    window.reset();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DrawTestView(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.renderer) {
    state.SkipWithError("no window can be opened here");
    return;
  }
  f.settings.set_quality_level(static_cast<int>(state.range(0)));
  f.renderer->draw();
  glFinish();
  for (auto _ : state) {
    f.renderer->draw();
    f.renderer->resolve();
    glFinish();  // the frame is done only when the rasteriser is
  }
  const auto& stats = f.renderer->last_stats();
  state.counters["drawn"] = stats.drawn;
  state.counters["msaa"] = stats.msaa_samples;
  state.counters["shadow"] = stats.shadow_map_size;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(engine::quality_levels()[static_cast<size_t>(state.range(0))].name);
}
BENCHMARK(BM_DrawTestView)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
