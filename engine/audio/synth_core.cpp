/*
 * Looks sines up in a table of one cycle, built on first use, with an extra end entry for
 * interpolation.
 */
#include "engine/audio/synth_core.h"

#include <array>

namespace engine::synth {

namespace {
constexpr int kTableSize = 4096;
struct SineTable {
  std::array<float, kTableSize + 1> v;
  SineTable() {
    for (int i = 0; i <= kTableSize; ++i) v[i] = static_cast<float>(std::sin(two_pi * i / kTableSize));
  }
};
const SineTable& table() {
  static const SineTable t;
  return t;
}
}  // namespace

float sine01(double x) {
  const SineTable& t = table();
  double f = (x - std::floor(x)) * kTableSize;
  int i = static_cast<int>(f);
  // For a tiny negative x the fraction rounds up to 1.0, which would read past the table.
  if (i >= kTableSize) i = kTableSize - 1;
  float frac = static_cast<float>(f - i);
  return t.v[i] + (t.v[i + 1] - t.v[i]) * frac;
}

}  // namespace engine::synth
