// One whole headless race frame: input, the fixed physics steps with the car, every race
// component, the HUD's GUI pass and the on-screen buttons, with the accelerator held and
// the device tilted; on the small test course and on a real level. Also the build of a
// level scene (file, meshes, collision shapes, objects) as the loading screen waits for it.
#include <benchmark/benchmark.h>

#include "bench/headless_race.h"

namespace {

void race_frames(benchmark::State& state, int level) {
  bench::HeadlessRace race(level);
  race.start_driving();
  long frames = 0;
  for (auto _ : state) {
    race.frame();
    if (++frames % 600 == 0) race.back_to_start();
  }
  state.SetItemsProcessed(frames);
}

void BM_RaceFrame(benchmark::State& state) { race_frames(state, 0); }
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

void BM_RaceFrameLevel(benchmark::State& state) { race_frames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_RaceFrameLevel)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

// Loading a level: preparing it (what the background thread does) and building it.
void BM_LevelBuild(benchmark::State& state) {
  bench::HeadlessRace race(0);
  const std::string name = "Level" + std::to_string(state.range(0));
  for (auto _ : state) {
    race.e.scenes.load_now(race.e, name);
    race.frame();  // the first frame: every component started
  }
}
BENCHMARK(BM_LevelBuild)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
