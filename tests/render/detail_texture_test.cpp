// The ground's detail picture: it tiles without a seam (each edge continues into the
// opposite one as smoothly as the picture varies inside), each of its four patterns sits
// round mid grey (so a surface keeps its colour on average) and has texture to show, and
// it comes out the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/detail_texture.h"

namespace {

constexpr int kSize = 64;

int at(const std::vector<uint8_t>& px, int x, int y, int c) {
  x = (x + kSize) % kSize;
  y = (y + kSize) % kSize;
  return px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)];
}

TEST(DetailTexture, TilesRoundMidGreyWithTextureInEveryPattern) {
  const std::vector<uint8_t> px = engine::detail_pixels(kSize);
  ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
  EXPECT_EQ(px, engine::detail_pixels(kSize));
  for (int c = 0; c < 4; ++c) {
    double sum = 0.0, sum2 = 0.0, inner = 0.0, seam = 0.0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double v = at(px, x, y, c);
        sum += v;
        sum2 += v * v;
        // Steps to the right neighbour: across the picture's edge, and inside it.
        const double step = std::abs(at(px, x + 1, y, c) - v) + std::abs(at(px, x, y + 1, c) - v);
        (x == kSize - 1 || y == kSize - 1 ? seam : inner) += step;
      }
    const double n = kSize * kSize, mean = sum / n, spread = std::sqrt(sum2 / n - mean * mean);
    EXPECT_NEAR(mean, 127.5, 20.0) << "channel " << c;
    EXPECT_GT(spread, 12.0) << "channel " << c << " is nearly flat";
    const double edge_cells = 2.0 * kSize - 1.0;
    EXPECT_LT(seam / edge_cells, 1.6 * inner / (n - edge_cells)) << "channel " << c << " has a seam";
  }
}

// The clouds' picture: one channel, the same every run, with thick and clear patches.
TEST(DetailTexture, CloudsHaveThickAndClearPatches) {
  const std::vector<uint8_t> px = engine::cloud_pixels(kSize);
  ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize));
  EXPECT_EQ(px, engine::cloud_pixels(kSize));
  const auto [lo, hi] = std::minmax_element(px.begin(), px.end());
  EXPECT_LT(*lo, 95) << "no clear sky";
  EXPECT_GT(*hi, 160) << "no thick cloud";
}

}  // namespace
