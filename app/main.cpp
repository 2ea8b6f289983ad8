// quendal: the game. See --help.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/InstanceLock.h"
#include "app/Options.h"
#include "engine/core/paths.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = quendal::parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "quendal: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(quendal::usage_text(), stdout);
    return 0;
  }
  // One game per data folder: a second would save over the first one's progress.
  if (!options->data_dir.empty()) engine::set_data_dir(options->data_dir);
  auto lock = quendal::InstanceLock::acquire(engine::data_dir(), error);
  if (!lock) {
    std::fprintf(stderr, "quendal: %s\n", error.c_str());
    return 3;
  }
  quendal::Game game(*options);
  return game.run();
}
