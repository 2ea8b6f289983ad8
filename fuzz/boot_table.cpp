// The boot table of designed best times: any file gives times the clock can use, or none.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_file.h"
#include "shell/GameScenes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (float t : quendal::load_best_times(fuzzing::input_file(data, size, "boot.json")))
    if (!(t >= 0.0f && t <= 86400.0f)) __builtin_trap();
  return 0;
}
