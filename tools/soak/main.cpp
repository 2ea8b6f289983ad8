// soak: loads scenes again and again in one windowed game, the way a long evening of play
// does, and watches what the process holds. Each round loads a random scene (a race, the
// tutorial, a menu screen), plays a random number of frames with the autopilot's kind of
// input, and at random pauses and resumes, changes the camera, resizes the window and
// leaves a race through the pause box's Reset (the level list). After every load it
// reads the resident memory, the thread count and the open file descriptors.
//
//   soak [loads=200] [seed=1]     (needs a display; SDL_VIDEODRIVER=offscreen works too)
//
// Prints one line per 20 loads and a summary; exits 1 when memory, threads or file
// handles still grow over the second half of the run.
#include <SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "shell/SceneNames.h"

namespace {

struct Usage {
  double rss_mb = 0.0;
  int threads = 0;
  int files = 0;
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
  u.threads = count_entries("/proc/self/task");
  u.files = count_entries("/proc/self/fd") - 1;  // less the one reading the folder
  return u;
}

}  // namespace

int main(int argc, char** argv) {
  const int loads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
  std::mt19937 rng(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("quendal-soak-" + std::to_string(::getpid()));
  quendal::Options options;
  options.data_dir = data.string();
  options.vsync = false;
  options.window_width = 800;
  options.window_height = 600;
  engine::Log::set_min_level(engine::LogLevel::warn);
  quendal::Game game(options);
  if (!game.windowed()) {
    std::fprintf(stderr, "soak: needs a window (a display, or SDL_VIDEODRIVER=offscreen)\n");
    return 2;
  }
  engine::Engine& e = game.engine();
  auto* input = e.services.get<engine::Input>();
  for (int i = 0; i < 120; ++i) game.frame();  // boot and the main menu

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
    for (int f = 0; f < 3; ++f) game.frame();
    e.scenes.wait_for_background();
    after.push_back(usage_now());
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
