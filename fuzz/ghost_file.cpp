// A stored ghost (ghosts/LevelN.ghost, which any program can change): any bytes give no
// run or a whole one, with no overflow on the way (the undefined-behaviour sanitizer
// watches the pose arithmetic), and a run read packs and reads again to as many steps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "race/GhostRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto run = quendal::GhostRun::unpack(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!run) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (run->poses.empty() || !(run->time > 0.0f)) __builtin_trap();
  if (!run->wheels) run->derive_wheels(0.32f, 2.6f, 0.6f);
  auto again = quendal::GhostRun::unpack(run->pack(), error);
  if (!again || again->poses.size() != run->poses.size() || again->car != run->car) __builtin_trap();
  return 0;
}
