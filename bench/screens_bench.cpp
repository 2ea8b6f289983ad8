// One GUI pass of each screen of the game, headless: the whole game wired as the program
// wires it, started on the screen, run a few frames (fonts baked, pictures made), then
// the frame's GUI phase alone timed: the GUI's begin, every component's on_gui, its end,
// and the screen-space images and texts. The race screen is a real level with its HUD.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace {

struct Screen {
  explicit Screen(const std::string& scene) {
    dir = std::filesystem::temp_directory_path() / ("quendal-screens-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Log::set_min_level(engine::LogLevel::error);
    quendal::Options options;
    options.headless = true;
    options.data_dir = dir.string();
    options.scene = scene;
    game = std::make_unique<quendal::Game>(options);
    for (int i = 0; i < 30; ++i) game->frame();
  }
  ~Screen() {
    game.reset();
    std::filesystem::remove_all(dir);
  }
  // Step 6 of the frame: the GUI pass, then the screen-space images and texts.
  void gui_pass() {
    engine::Engine& e = game->engine();
    for (auto& f : e.hooks.gui_begin) f();
    e.world.for_each_object([](engine::GameObject& o) {
      if (o.destroy_pending() || !o.active()) return;
      for (size_t k = 0; k < o.components().size(); ++k)
        if (o.components()[k]->enabled) o.components()[k]->on_gui();
    });
    for (auto& f : e.hooks.gui_end) f();
    for (auto& f : e.hooks.overlay) f();
  }
  std::filesystem::path dir;
  std::unique_ptr<quendal::Game> game;
};

void gui_pass_of(benchmark::State& state, const std::string& scene) {
  Screen screen(scene);
  if (screen.game->engine().scenes.current() != scene) {
    state.SkipWithError(("the game did not open " + scene).c_str());
    return;
  }
  for (auto _ : state) screen.gui_pass();
}

void BM_GuiPass_MainMenu(benchmark::State& s) { gui_pass_of(s, "MenuReal"); }
void BM_GuiPass_LevelList(benchmark::State& s) { gui_pass_of(s, "StoreLevelReal"); }
void BM_GuiPass_CarStore(benchmark::State& s) { gui_pass_of(s, "StoreCarsLevel"); }
void BM_GuiPass_ControlScheme(benchmark::State& s) { gui_pass_of(s, "SelectControls"); }
void BM_GuiPass_RaceHud(benchmark::State& s) { gui_pass_of(s, "Level2"); }
void BM_GuiPass_Tutorial(benchmark::State& s) { gui_pass_of(s, "Level1"); }
BENCHMARK(BM_GuiPass_MainMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuiPass_LevelList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuiPass_CarStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuiPass_ControlScheme)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuiPass_RaceHud)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuiPass_Tutorial)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
