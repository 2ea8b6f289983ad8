// soak: loads scenes again and again in one windowed game, the way a long evening of play
// does, and watches what the process holds. Each round loads a random scene (a race, the
// tutorial, a menu screen), plays a random number of frames with the autopilot's kind of
// input, and at random pauses and resumes, changes the camera, resizes the window and
// leaves a race through the pause box's Reset (the level list). After every load it
// reads the resident memory, the thread count and the open file descriptors.
//
//   soak [loads=200] [seed=1]     (needs a display; SDL_VIDEODRIVER=offscreen works too)
//   soak --check [rounds=6]       the short run of the test suite
//
// Prints one line per 20 loads and a summary; exits 1 when memory, threads or file
// handles still grow over the second half of the run.
//
// --check plays the same round again and again, so every round ends holding the same
// things: a race with a pause, a camera change and a resize left through Reset, a race
// among moving obstacles with camera changes, then the main menu, the car store and the
// level list. The first round warms caches up; from the second on the heap in use, the
// resident memory, the threads and the open files must stay within margins a machine
// under load keeps to but a leak of a scene's mesh per load exceeds. Exits 1 otherwise.
#include <SDL.h>
#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/Game.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "shell/SceneNames.h"

namespace {

struct Usage {
  double rss_mb = 0.0;
  double heap_mb = 0.0;  // the C library's heap in use, mapped blocks included
  int threads = 0;
  int files = 0;
  int objects = 0;  // in the scene
  int meshes = 0;   // held by the renderer
};

int count_entries(const char* dir) {
  int n = 0;
  if (DIR* d = opendir(dir)) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

Usage usage_now() {
  Usage u;
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  u.rss_mb = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  const struct mallinfo2 heap = mallinfo2();
  u.heap_mb = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
  u.threads = count_entries("/proc/self/task");
  u.files = count_entries("/proc/self/fd") - 1;  // less the one reading the folder
  return u;
}

Usage usage_now(engine::Engine& e) {
  Usage u = usage_now();
  u.objects = static_cast<int>(e.world.object_count());
  if (auto* renderer = e.services.get<engine::Renderer>()) u.meshes = static_cast<int>(renderer->cached_meshes());
  return u;
}

// One key pressed for a frame, as a player taps it.
void tap(quendal::Game& game, engine::Input* input, engine::Key key) {
  if (!input) return;
  input->key_down(key);
  game.frame();
  input->key_up(key);
}

void resize(int width, int height) {
  if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(w, width, height);
}

// Loads `scene` and plays `frames` frames of it; `at` says what to do on a frame.
template <class Step>
void play(quendal::Game& game, const std::string& scene, int frames, Step at) {
  engine::Engine& e = game.engine();
  e.scenes.load(scene);
  for (int f = 0; f < frames; ++f) {
    at(f);
    game.frame();
  }
}

// The finish of every round: the loads done, a few frames drawn.
void settle(quendal::Game& game) {
  for (int f = 0; f < 3; ++f) game.frame();
  game.engine().scenes.wait_for_background();
  game.frame();
  // GPU copies of the meshes of scenes gone are swept every few seconds; swept now, what
  // is left is what the scene holds.
  game.engine().free_unused_assets();
  game.frame();
}

int check(quendal::Game& game, int rounds) {
  namespace scenes = quendal::scenes;
  auto* input = game.engine().services.get<engine::Input>();
  std::vector<Usage> after;
  for (int round = 1; round <= rounds; ++round) {
    // A race: driven, paused and resumed, another camera, a resized window, then Reset
    // (paused, and the level list, as the pause box's button does).
    play(game, scenes::level(2), 40, [&](int f) {
      if (input) input->key_down(engine::Key::up);
      if (f == 10 || f == 14) tap(game, input, engine::Key::escape);
      if (f == 18) tap(game, input, engine::Key::c);
      if (f == 22) resize(720, 540);
      if (f == 32) resize(640, 480);  // back, so every round ends as the last did
    });
    if (input) input->key_up(engine::Key::up);
    tap(game, input, engine::Key::escape);
    play(game, scenes::kLevelList, 5, [](int) {});
    // A race among moving obstacles, through every camera, left for the main menu.
    play(game, scenes::level(29), 40, [&](int f) {
      if (input) input->key_down(engine::Key::up);
      if (f % 8 == 4) tap(game, input, engine::Key::c);
    });
    if (input) input->key_up(engine::Key::up);
    play(game, scenes::kMainMenu, 10, [](int) {});
    play(game, scenes::kCarStore, 10, [](int) {});
    play(game, scenes::kLevelList, 10, [](int) {});
    settle(game);
    after.push_back(usage_now(game.engine()));
    const Usage& u = after.back();
    std::printf("round %d: heap %.1f MB  rss %.1f MB  threads %d  files %d  objects %d  meshes %d\n", round,
                u.heap_mb, u.rss_mb, u.threads, u.files, u.objects, u.meshes);
    std::fflush(stdout);
  }
  // The first round warms caches up; from the second on every round ends holding the
  // same (here the heap is the same to the tenth of a megabyte, round after round). The
  // margins leave room for a busy machine's timing, a thread or file handle coming and
  // going, and the C library's own bookkeeping; a course mesh kept per race, ten races
  // between the second round and the last of six, goes past them.
  constexpr double kHeapMargin = 4.0, kRssMargin = 48.0;
  constexpr int kCountMargin = 2;
  const Usage& base = after.at(1);
  Usage most = base;
  for (size_t i = 2; i < after.size(); ++i) {
    most.heap_mb = std::max(most.heap_mb, after[i].heap_mb);
    most.rss_mb = std::max(most.rss_mb, after[i].rss_mb);
    most.threads = std::max(most.threads, after[i].threads);
    most.files = std::max(most.files, after[i].files);
    most.objects = std::max(most.objects, after[i].objects);
    most.meshes = std::max(most.meshes, after[i].meshes);
  }
  struct Check {
    const char* what;
    double from, to, margin;
  } checks[] = {
      {"heap in use, MB", base.heap_mb, most.heap_mb, kHeapMargin},
      {"resident memory, MB", base.rss_mb, most.rss_mb, kRssMargin},
      {"threads", double(base.threads), double(most.threads), double(kCountMargin)},
      {"open files", double(base.files), double(most.files), double(kCountMargin)},
      {"scene objects", double(base.objects), double(most.objects), double(kCountMargin)},
      {"renderer meshes", double(base.meshes), double(most.meshes), double(kCountMargin)}};
  bool flat = true;
  for (const Check& c : checks) {
    const bool ok = c.to <= c.from + c.margin;
    std::printf("soak: %s %.1f -> at most %.1f (allowed %.1f)%s\n", c.what, c.from, c.to, c.from + c.margin,
                ok ? "" : "  GROWING");
    flat = flat && ok;
  }
  std::printf("soak: %d rounds, %s\n", rounds, flat ? "flat" : "GROWING");
  return flat ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool checking = argc > 1 && std::string_view(argv[1]) == "--check";
  if (checking) {
    --argc;
    ++argv;
  }
  const int loads = argc > 1 ? std::max(checking ? 5 : 1, std::atoi(argv[1])) : checking ? 6 : 200;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
  std::mt19937 rng(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("quendal-soak-" + std::to_string(::getpid()));
  quendal::Options options;
  options.data_dir = data.string();
  options.vsync = false;
  options.window_width = checking ? 640 : 800;
  options.window_height = checking ? 480 : 600;
  engine::Log::set_min_level(engine::LogLevel::warn);
  quendal::Game game(options);
  if (!game.windowed()) {
    std::fprintf(stderr, "soak: needs a window (a display, or SDL_VIDEODRIVER=offscreen)\n");
    return checking ? 77 : 2;  // the suite counts the short run as skipped
  }
  engine::Engine& e = game.engine();
  auto* input = e.services.get<engine::Input>();
  for (int i = 0; i < 120; ++i) game.frame();  // boot and the main menu
  if (checking) {
    const int result = check(game, loads);
    std::filesystem::remove_all(data);
    return result;
  }

  std::vector<std::string> scenes = {quendal::scenes::kMainMenu, quendal::scenes::kLevelList,
                                     quendal::scenes::kCarStore};
  for (int n = 1; n <= quendal::scenes::kLevelCount; ++n) scenes.push_back(quendal::scenes::level(n));

  std::vector<Usage> after;
  int pauses = 0, cameras = 0, resizes = 0, resets = 0;
  for (int round = 1; round <= loads; ++round) {
    const std::string scene = scenes[static_cast<size_t>(between(0, static_cast<int>(scenes.size()) - 1))];
    e.scenes.load(scene);
    const bool race = scene.rfind("Level", 0) == 0;
    const int frames = between(10, 60);
    bool paused = false;
    for (int f = 0; f < frames; ++f) {
      if (input && chance(0.06)) {
        input->key_down(engine::Key::escape);
        game.frame();
        input->key_up(engine::Key::escape);
        paused = !paused;
        ++pauses;
      }
      if (input && race && chance(0.06)) {
        input->key_down(engine::Key::c);
        game.frame();
        input->key_up(engine::Key::c);
        ++cameras;
      }
      if (input && race && !paused) input->key_down(engine::Key::up);
      if (chance(0.03)) {
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(w, between(640, 1400), between(480, 1000));
        ++resizes;
      }
      game.frame();
    }
    if (input) input->key_up(engine::Key::up);
    if (race && chance(0.5)) {
      // Reset on the pause box: paused, then the level list, as the button does.
      if (!paused && input) {
        input->key_down(engine::Key::escape);
        game.frame();
        input->key_up(engine::Key::escape);
      }
      e.scenes.load(quendal::scenes::kLevelList);
      ++resets;
    }
    settle(game);
    after.push_back(usage_now(e));
    if (round % 20 == 0 || round == 1) {
      const Usage& u = after.back();
      std::printf("load %3d  %-16s rss %7.1f MB  threads %3d  files %3d\n", round, scene.c_str(), u.rss_mb,
                  u.threads, u.files);
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(data);

  // Flat: over the second half no steady growth (the first loads warm caches up).
  const size_t half = after.size() / 2;
  auto peak = [&](size_t from, size_t to, auto get) {
    double m = 0;
    for (size_t i = from; i < to; ++i) m = std::max(m, get(after[i]));
    return m;
  };
  auto rss = [](const Usage& u) { return u.rss_mb; };
  auto threads = [](const Usage& u) { return static_cast<double>(u.threads); };
  auto files = [](const Usage& u) { return static_cast<double>(u.files); };
  const double rss_first = peak(half / 2, half, rss), rss_last = peak(after.size() - half / 2, after.size(), rss);
  const double th_first = peak(half / 2, half, threads), th_last = peak(after.size() - half / 2, after.size(), threads);
  const double fd_first = peak(half / 2, half, files), fd_last = peak(after.size() - half / 2, after.size(), files);
  std::printf("soak: %d loads, %d pauses, %d camera changes, %d resizes, %d resets\n", loads, pauses, cameras,
              resizes, resets);
  std::printf("soak: peak rss %.1f -> %.1f MB, threads %.0f -> %.0f, files %.0f -> %.0f (second quarter -> last quarter)\n",
              rss_first, rss_last, th_first, th_last, fd_first, fd_last);
  const bool flat = rss_last <= rss_first + 25.0 && th_last <= th_first && fd_last <= fd_first;
  std::printf("soak: %s\n", flat ? "flat" : "GROWING");
  return flat ? 0 : 1;
}
