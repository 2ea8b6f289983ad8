// The preference store and number text on the paths the game uses: reads and writes every
// frame (GUI passes read settings, sliders write them), a save after each change the
// player makes, the load at boot, and the number texts of the HUD.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/pref_store.h"
#include "engine/text/number_text.h"

namespace {

// A store the size of the game's: two times for each of 50 levels and a few dozen settings.
void fill_like_the_game(engine::PrefStore& store) {
  for (int n = 1; n <= 50; ++n) {
    const std::string level = "Level" + std::to_string(n);
    store.set_float(level + "YT", 300.0f);
    store.set_float(level + "ST", 40.0f + static_cast<float>(n) * 1.25f);
    store.set_int(level + "Completed", 88);
    store.set_int(level + "Bool", 10);
  }
  const char* ints[] = {"OnlyOnce", "OnlyOnceA", "OnlyOnceV", "AntiAliasing", "ControlSystem",
                        "PopupBox", "TractionControl", "ESP", "RateGame", "LevelSelected"};
  for (const char* key : ints) store.set_int(key, 22);
  store.set_float("Accelerometer", 1.2f);
  store.set_float("MusicV", 0.5f);
  store.set_float("AudioV", 0.5f);
}

struct TempFolder {
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quendal-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

void BM_PrefGetFloat(benchmark::State& state) {
  engine::PrefStore store;
  fill_like_the_game(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.get_float("Level37ST"));
}
BENCHMARK(BM_PrefGetFloat);

void BM_PrefSetFloatChanging(benchmark::State& state) {
  engine::PrefStore store;
  fill_like_the_game(store);
  float v = 0.0f;
  for (auto _ : state) store.set_float("MusicV", v += 0.001f);
}
BENCHMARK(BM_PrefSetFloatChanging);

void BM_PrefSaveUnchanged(benchmark::State& state) {
  TempFolder dir;
  engine::PrefStore store(dir.path / "prefs.json");
  fill_like_the_game(store);
  store.save();
  for (auto _ : state) benchmark::DoNotOptimize(store.save());
}
BENCHMARK(BM_PrefSaveUnchanged);

// A real save: write, flush to disk, rename, flush the folder.
void BM_PrefSaveChanged(benchmark::State& state) {
  TempFolder dir;
  engine::PrefStore store(dir.path / "prefs.json");
  fill_like_the_game(store);
  int n = 0;
  for (auto _ : state) {
    store.set_int("LevelSelected", ++n);
    benchmark::DoNotOptimize(store.save());
  }
}
BENCHMARK(BM_PrefSaveChanged)->Unit(benchmark::kMicrosecond);

void BM_PrefOpen(benchmark::State& state) {
  TempFolder dir;
  const auto file = dir.path / "prefs.json";
  {
    engine::PrefStore store(file);
    fill_like_the_game(store);
    store.save();
  }
  for (auto _ : state) {
    engine::PrefStore store(file);
    benchmark::DoNotOptimize(store.get_int("OnlyOnce"));
  }
}
BENCHMARK(BM_PrefOpen)->Unit(benchmark::kMicrosecond);

void BM_FormatGeneral(benchmark::State& state) {
  float v = 45.5f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::format_general(v));
    v += 0.37f;
  }
}
BENCHMARK(BM_FormatGeneral);

void BM_RoundHundredths(benchmark::State& state) {
  float v = 12.125f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::round_hundredths_half_even(v));
    v += 0.013f;
  }
}
BENCHMARK(BM_RoundHundredths);

}  // namespace

BENCHMARK_MAIN();
