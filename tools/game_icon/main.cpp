// game_icon: draws the game's desktop icon and writes it as a PNG.
//   game_icon OUT.png [SIZE]      (SIZE in pixels, default 256)
// An orange disc with a dark road sweeping through it, its white centre line dashed and
// a low evening sun behind: the game's look at a glance, made by code like every picture.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

Rgba over(Rgba top, Rgba under) {
  float a = top.a + under.a * (1.0f - top.a);
  if (a <= 0.0f) return {0, 0, 0, 0};
  auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Coverage of a shape whose signed distance (pixels, negative inside) is d.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

Rgba pixel(float x, float y, float size) {
  const float c = size * 0.5f, r = size * 0.47f;
  const float u = (x - c) / r, v = (y - c) / r;  // -1..1 across the disc, v downward
  const float disc = std::sqrt(u * u + v * v) * r - r;
  if (disc > 1.0f) return {0, 0, 0, 0};

  // Sky: a warm gradient, deeper toward the top.
  float t = std::clamp((v + 1.0f) * 0.5f, 0.0f, 1.0f);
  Rgba col{0.98f - 0.1f * (1 - t), 0.55f + 0.2f * t, 0.22f + 0.1f * t, 1.0f};
  // The sun, low behind the road.
  float sun = std::sqrt((u + 0.35f) * (u + 0.35f) + (v + 0.05f) * (v + 0.05f)) * r - 0.2f * r;
  col = over({1.0f, 0.93f, 0.7f, cover(sun)}, col);
  // Hills: a dark band in the lower half.
  float hill = (v - (0.25f + 0.08f * std::sin(u * 3.0f))) * r;
  col = over({0.18f, 0.22f, 0.2f, cover(-hill)}, col);
  // The road: a band around a curve sweeping from the bottom left up to the right.
  float curve = 0.55f - 0.75f * (u + 1.0f) * 0.5f + 0.25f * (u * u);
  float road_half = (0.32f - 0.22f * (u + 1.0f) * 0.5f) * r;
  float off = std::abs(v - curve) * r;
  col = over({0.12f, 0.13f, 0.16f, cover(off - road_half)}, col);
  // Its dashed centre line.
  float dash = std::fmod((u + 2.0f) * 5.0f, 1.0f);
  if (dash < 0.55f) col = over({1.0f, 1.0f, 1.0f, cover(off - road_half * 0.1f)}, col);
  // A light rim.
  float rim = std::abs(disc + 0.03f * r) - 0.025f * r;
  col = over({1.0f, 0.85f, 0.55f, cover(rim)}, col);
  col.a *= cover(disc);
  return col;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: game_icon OUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 4096) {
    std::fprintf(stderr, "game_icon: SIZE must be 16 to 4096\n");
    return 2;
  }
  std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Four samples a pixel, for smooth edges.
      Rgba sum{0, 0, 0, 0};
      for (float dy : {0.25f, 0.75f})
        for (float dx : {0.25f, 0.75f}) {
          Rgba p = pixel(static_cast<float>(x) + dx, static_cast<float>(y) + dy, static_cast<float>(size));
          sum.r += p.r * p.a, sum.g += p.g * p.a, sum.b += p.b * p.a, sum.a += p.a;
        }
      unsigned char* o = &px[(static_cast<size_t>(y) * size + x) * 4];
      float a = sum.a / 4.0f;
      auto to8 = [](float f) { return static_cast<unsigned char>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
      o[0] = to8(sum.a > 0 ? sum.r / sum.a : 0);
      o[1] = to8(sum.a > 0 ? sum.g / sum.a : 0);
      o[2] = to8(sum.a > 0 ? sum.b / sum.a : 0);
      o[3] = to8(a);
    }
  }
  if (!stbi_write_png(argv[1], size, size, 4, px.data(), size * 4)) {
    std::fprintf(stderr, "game_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
