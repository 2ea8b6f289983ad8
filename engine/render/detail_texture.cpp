#include "engine/render/detail_texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A repeating lattice of values, smoothly blended: noise with features `cells` to a side.
struct TiledNoise {
  int cells;
  uint32_t seed;
  int cells_v = 0;  // features along v, when not `cells`
  float lattice(int x, int y) const {
    const int cv = cells_v > 0 ? cells_v : cells;
    x = ((x % cells) + cells) % cells;
    y = ((y % cv) + cv) % cv;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
  }
  // u, v in 0..1 over the tile.
  float at(float u, float v) const {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells_v > 0 ? cells_v : cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = lattice(x0, y0), b = lattice(x0 + 1, y0), c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
  }
};

float fbm(float u, float v, int base_cells, uint32_t seed, int octaves) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * TiledNoise{base_cells << o, seed + static_cast<uint32_t>(o), 0}.at(u, v);
    total += weight;
    weight *= 0.5f;
  }
  return sum / total;
}

uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

std::vector<uint8_t> detail_pixels(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float inv = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) * inv, v = (static_cast<float>(y) + 0.5f) * inv;
      // Grain: fine speckle over a faint mottle.
      const float grain = 0.5f + (fbm(u, v, 64, 11, 2) - 0.5f) * 1.3f + (fbm(u, v, 8, 12, 2) - 0.5f) * 0.4f;
      // Grass: tufts long along v, in clumps.
      const float blades = TiledNoise{128, 21, 16}.at(u, v);
      const float clumps = fbm(u, v, 8, 22, 3);
      const float grass = 0.5f + (blades - 0.5f) * 0.9f + (clumps - 0.5f) * 0.8f;
      // Pebbles: bright where a coarse noise crests, dark rims round them.
      const float stones = fbm(u, v, 32, 31, 2);
      const float pebble = 0.5f + (std::clamp((stones - 0.52f) * 6.0f, -1.0f, 1.0f)) * 0.32f +
                           (fbm(u, v, 128, 32, 1) - 0.5f) * 0.3f;
      // Strata: bands along v, wandering with u, of uneven thickness.
      const float wander = fbm(u, 0.0f, 4, 41, 2) * 0.15f;
      const float band = std::sin((v + wander) * 6.2831853f * 9.0f + fbm(u, v, 4, 42, 2) * 3.0f);
      const float strata = 0.5f + band * 0.28f + (fbm(u, v, 32, 43, 2) - 0.5f) * 0.35f;
      uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      p[0] = byte(grain);
      p[1] = byte(grass);
      p[2] = byte(pebble);
      p[3] = byte(strata);
    }
  return px;
}

std::vector<uint8_t> cloud_pixels(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size));
  const float inv = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) * inv, v = (static_cast<float>(y) + 0.5f) * inv;
      px[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] = byte(fbm(u, v, 4, 51, 4));
    }
  return px;
}

GLuint DetailTexture::ensure() {
  if (texture_) return texture_;
  const bool clouds = kind_ == Kind::clouds;
  const int size = clouds ? 128 : 256;
  const std::vector<uint8_t> px = clouds ? cloud_pixels(size) : detail_pixels(size);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // One channel for the clouds (read as .r: no swizzle, which WebGL lacks).
  if (clouds)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // One mip level per look-up: half the cost of blending two on a software rasteriser.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture_;
}

void DetailTexture::release() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
}

}  // namespace engine
