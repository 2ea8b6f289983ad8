// A stored ghost (ghosts/LevelN.ghost, which any program can change): any bytes give no
// run or a whole one, with no overflow on the way (the undefined-behaviour sanitizer
// watches the pose arithmetic), and a run read packs and reads again to as many steps.
// A mutated file almost never keeps its checksum, so each input is also tried as what is
// inside a file: a header's fields and a body of steps, deflated and sealed here as the
// game seals its own, which takes the fuzzer into the steps' decoding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <zlib.h>

#include "race/GhostRun.h"
#include "tests/fixtures/GhostBytes.h"

namespace {

// The layout of GhostRun::pack (tests/fixtures/GhostBytes.h seals it), with zlib's deflate.
std::string sealed(const uint8_t* data, size_t size) {
  if (size < 5) return {};
  const uint8_t version = (data[0] & 1) ? 1 : 2;
  const uint32_t count = 1u + (uint32_t(data[1]) | uint32_t(data[2]) << 8);
  const float time = float(count) * 0.02f * float(data[3]) / 128.0f;
  const std::string body(reinterpret_cast<const char*>(data + 5), size - 5);
  uLongf packed_size = compressBound(uLong(body.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(body.data()),
                uLong(body.size()), Z_BEST_SPEED) != Z_OK)
    return {};
  packed.resize(packed_size);
  return quendal::testing::seal_ghost(version, data[4], count, time, body.size(), packed);
}

void check(std::string_view bytes) {
  std::string error;
  auto run = quendal::GhostRun::unpack(bytes, error);
  if (!run) {
    if (error.empty()) __builtin_trap();
    return;
  }
  if (run->poses.empty() || !(run->time > 0.0f)) __builtin_trap();
  // A run read whole packs and reads again to as many steps. An older ghost's wheels are
  // worked out from its path (as a race does), which this checks for faults alone: over a
  // path no car drives (kilometres in a step) the worked-out roll may pass what a file
  // holds, and a race never writes a stored ghost back.
  if (!run->wheels) {
    run->derive_wheels(0.32f, 2.6f, 0.6f);
    return;
  }
  auto again = quendal::GhostRun::unpack(run->pack(), error);
  if (!again || again->poses.size() != run->poses.size() || again->car != run->car) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const std::string inside = sealed(data, size); !inside.empty()) check(inside);
  return 0;
}
