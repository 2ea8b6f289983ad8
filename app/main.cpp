// quendal: the game. See --help.
#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <vector>

#include <filesystem>

#include "app/ExitCodes.h"
#include "app/Game.h"
#include "app/InstanceLock.h"
#include "app/Options.h"
#include "engine/core/paths.h"
#include "engine/core/stop_signals.h"
#include "engine/device/error_box.h"
#include "engine/prefs/atomic_file.h"

// GCC says so with __SANITIZE_ADDRESS__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUENDAL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENDAL_SANITIZED 1
#endif
#endif
#ifndef QUENDAL_SANITIZED
#define QUENDAL_SANITIZED 0
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // One malloc arena for every thread, set before any thread starts: the level loader,
  // the sound and the GL driver's threads each kept an arena of their own holding what
  // they had freed (about 20 MB in a race). A steady frame allocates nothing, so the
  // threads have nothing to wait for each other over.
  mallopt(M_ARENA_MAX, 1);
  // Blocks from 256 KB up (a level's meshes before upload, the driver's buffers and its
  // shader compiler's scratch) get pages of their own, given back when freed; by default
  // the limit grows with each such block freed, and the heap then keeps their pages
  // (2-3 MB more at a race's peak).
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  // Asked to end by the system from now on: the game ends as if the player quit it.
  engine::catch_stop_signals();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = quendal::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "quendal: %s\n", error.c_str());
    return quendal::kExitBadOptions;
  }
  if (options->help) {
    std::fputs(quendal::usage_text(), stdout);
    return quendal::kExitOk;
  }
  if (!options->data_dir.empty()) engine::set_data_dir(options->data_dir);
  const std::filesystem::path data = engine::data_dir();
  std::error_code ec;
  if (engine::data_dir_is_a_guess())
    std::fprintf(stderr, "quendal: neither XDG_DATA_HOME nor HOME is set: progress is kept in %s\n",
                 std::filesystem::absolute(data, ec).c_str());
  // A folder the game cannot write in would lose every result: said at once, in a box
  // where a window was asked for.
  if (!engine::check_writable_folder(data, error)) {
    const std::string line = "the data folder " + data.string() + " cannot be used: " + error;
    std::fprintf(stderr, "quendal: %s\n", line.c_str());
    if (!options->headless) engine::show_error_box("Quendal", "Quendal cannot start: " + line);
    return quendal::kExitDataFolder;
  }
  // One game per data folder: a second would save over the first one's progress.
  bool taken = false;
  auto lock = quendal::InstanceLock::acquire(data, error, &taken);
  if (!lock) {
    std::fprintf(stderr, "quendal: %s\n", error.c_str());
    return taken ? quendal::kExitAnotherGame : quendal::kExitDataFolder;
  }
  quendal::Game game(*options);
  const int code = game.run();
  // Everything a player would miss goes to disk (and a file that could not be written whole
  // says so) in every build.
  game.finish_for_exit();
#if QUENDAL_SANITIZED
  return code;  // the sanitizers' checks at exit look at everything taken down
#else
  // Taking the scene, the physics world and the sound apart one piece at a time is work the
  // system does at once when the process ends: once everything is saved, the game ends.
  std::fflush(nullptr);
  std::_Exit(code);
#endif
}
