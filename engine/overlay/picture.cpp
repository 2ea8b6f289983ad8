/*
 * Holds pictures as rows of RGBA bytes and derives smaller or edge-filled ones. A picture may have
 * a size but no bytes, so the accessors, half_size and bleed_edges test painted() before they
 * touch pixels_.
 */
#include "engine/overlay/picture.h"

#include <algorithm>

namespace engine {

// Negative sizes become 0. The buffer is sized from the clamped members, which works because
// width_ and height_ are declared before pixels_.
Picture::Picture(int width, int height, glm::u8vec4 fill)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Picture Picture::unpainted(int width, int height) {
  Picture p;
  p.width_ = std::max(0, width);
  p.height_ = std::max(0, height);
  return p;
}

glm::u8vec4 Picture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !painted()) return {0, 0, 0, 0};
  // Widening to size_t before multiplying keeps large pictures from overflowing int. In a picture
  // 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Picture::set_pixel(int x, int y, glm::u8vec4 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !painted()) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

Picture Picture::half_size() const {
  if (empty()) return {};
  if (!painted()) return unpainted(std::max(1, width_ / 2), std::max(1, height_ / 2));
  Picture half(std::max(1, width_ / 2), std::max(1, height_ / 2));
  for (int y = 0; y < half.height_; ++y) {
    const int y0 = std::min(y * 2, height_ - 1), y1 = std::min(y * 2 + 1, height_ - 1);
    for (int x = 0; x < half.width_; ++x) {
      const int x0 = std::min(x * 2, width_ - 1), x1 = std::min(x * 2 + 1, width_ - 1);
      glm::u8vec4 a = pixel(x0, y0), b = pixel(x1, y0), c = pixel(x0, y1), d = pixel(x1, y1);
      glm::u8vec4 mean;
      // Adding 2 rounds to nearest: 0, 0, 1, 1 gives 1, not 0. Colour is averaged without regard
      // to alpha, so the hidden colour of transparent pixels counts too.
      for (int k = 0; k < 4; ++k) mean[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      half.set_pixel(x, y, mean);
    }
  }
  return half;
}

// Each pass widens the coloured area by one pixel, diagonals included, and leaves alpha at 0.
void Picture::bleed_edges(int passes) {
  if (!painted()) return;
  std::vector<uint8_t> filled(pixels_.size() / 4);
  for (size_t i = 0; i < filled.size(); ++i) filled[i] = pixels_[i * 4 + 3] > 0;
  for (int pass = 0; pass < passes; ++pass) {
    // New pixels are marked in a copy, so they become sources only in the next pass and the scan
    // order does not matter.
    std::vector<uint8_t> next = filled;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
        if (filled[i]) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            size_t j = static_cast<size_t>(ny) * static_cast<size_t>(width_) + static_cast<size_t>(nx);
            if (!filled[j]) continue;
            r += pixels_[j * 4];
            g += pixels_[j * 4 + 1];
            b += pixels_[j * 4 + 2];
            ++n;
          }
        // A later pass may still reach this pixel; going on would divide by zero.
        if (n == 0) continue;
        pixels_[i * 4] = static_cast<uint8_t>(r / n);
        pixels_[i * 4 + 1] = static_cast<uint8_t>(g / n);
        pixels_[i * 4 + 2] = static_cast<uint8_t>(b / n);
        next[i] = 1;
      }
    }
    filled.swap(next);
  }
}

}  // namespace engine
