/*
 * Draws antialiased shapes into a floating-point image and converts it to an 8-bit picture at the
 * end. A shape is a function giving the distance from a point to its edge, negative inside; fill
 * and glow turn that distance into coverage at each pixel centre, and blend lays the colour over
 * what is there. Later shapes therefore cover earlier ones. The buffer holds colour multiplied by
 * alpha until finish() divides it out again.
 */
#include "engine/overlay/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), glm::vec4(0.0f)) {}

void Canvas::blend(int x, int y, glm::vec4 c, float coverage) {
  float a = c.a * coverage;
  if (a <= 0.0f) return;
  glm::vec4& d = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  glm::vec4 src{c.r * a, c.g * a, c.b * a, a};
  d = src + d * (1.0f - a);
}

// Shapes are distance fields (or bounds of them), so a tile whose centre lies farther
// from the shape than the tile's half diagonal (plus the reach of the edge) is skipped.
template <class PerPixel>
void Canvas::each_tile_near(const Shape& s, float reach, PerPixel&& per_pixel) {
  constexpr int kTile = 8;
  // Half the diagonal of a square is 0.70711 times its side; rounding up keeps the corner pixels
  // from being missed.
  const float half_diagonal = kTile * 0.7072f;
  for (int ty = 0; ty < height_; ty += kTile)
    for (int tx = 0; tx < width_; tx += kTile) {
      glm::vec2 centre{static_cast<float>(tx) + kTile * 0.5f, static_cast<float>(ty) + kTile * 0.5f};
      if (s(centre) > half_diagonal + reach) continue;
      for (int y = ty; y < std::min(ty + kTile, height_); ++y)
        for (int x = tx; x < std::min(tx + kTile, width_); ++x)
          per_pixel(x, y, glm::vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
    }
}

void Canvas::fill(const Shape& s, const Paint& paint) {
  each_tile_near(s, 1.0f, [&](int x, int y, glm::vec2 p) {
    // The edge fades over one pixel: distance -0.5 gives full coverage, 0 gives half, 0.5 gives
    // none.
    float coverage = std::clamp(0.5f - s(p), 0.0f, 1.0f);
    if (coverage > 0.0f) blend(x, y, paint(p), coverage);
  });
}

void Canvas::fill(const Shape& s, glm::vec4 colour) {
  fill(s, [colour](glm::vec2) { return colour; });
}

void Canvas::glow(const Shape& s, glm::vec4 colour, float blur) {
  // Keeps the division below away from zero.
  blur = std::max(0.5f, blur);
  each_tile_near(s, 2.0f * blur + 1.0f, [&](int x, int y, glm::vec2 p) {
    // Fades from full at `blur` pixels inside the edge to nothing at `blur` pixels outside; with a
    // blur of 4, the edge itself gets 0.5. The next line smooths both ends of that ramp.
    float t = std::clamp(0.5f - s(p) / (2.0f * blur), 0.0f, 1.0f);
    float coverage = t * t * (3.0f - 2.0f * t);
    if (coverage > 0.0f) blend(x, y, colour, coverage);
  });
}

Picture Canvas::finish(const std::string& name) const {
  Picture out(width_, height_);
  out.name = name;
  auto& px = out.pixels();
  for (size_t i = 0; i < pixels_.size(); ++i) {
    glm::vec4 c = pixels_[i];
    // Untouched pixels have alpha 0 and must not be divided by it.
    glm::vec3 straight = c.a > 0.0f ? glm::vec3(c) / c.a : glm::vec3(0.0f);
    auto byte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    px[i * 4] = byte(straight.r);
    px[i * 4 + 1] = byte(straight.g);
    px[i * 4 + 2] = byte(straight.b);
    px[i * 4 + 3] = byte(c.a);
  }
  out.bleed_edges();
  return out;
}

namespace shape {

float circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float rounded_box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
  // A radius larger than the shorter half side would not fit the box.
  radius = std::min(radius, std::min(half.x, half.y));
  // q is measured from the centre of the corner's rounding. With half sides 10 and 5 and radius 2,
  // a point 12 to the right has q (4, -3) and distance 4 + 0 - 2 = 2. The min term counts only
  // inside, where both parts of q are negative.
  glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float half_thickness) {
  glm::vec2 pa = p - a, ba = b - a;
  // h is the nearest point's place along the segment; limiting it to 0..1 gives round ends. If a
  // and b coincide, h is 0 and the shape is a circle.
  float h = std::clamp(glm::dot(pa, ba) / std::max(1e-6f, glm::dot(ba, ba)), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - half_thickness;
}

float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  // Distance to the nearest edge, negative inside (either winding).
  auto edge = [&](glm::vec2 u, glm::vec2 v) {
    glm::vec2 e = v - u, w = p - u;
    glm::vec2 d = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    return glm::dot(d, d);
  };
  // Squared distances are enough to find the nearest edge, so one root at the end will do.
  float d = std::min({edge(a, b), edge(b, c), edge(c, a)});
  // The sign tells on which side of the edge p lies; inside, all three agree.
  auto side = [&](glm::vec2 u, glm::vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
  float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  return inside ? -std::sqrt(d) : std::sqrt(d);
}

// Turns the sample point backwards, so a shape evaluated at the result appears turned by +radians.
// With a quarter turn about the origin, (1, 0) samples the shape at (0, -1).
glm::vec2 turn(glm::vec2 p, glm::vec2 centre, float radians) {
  float c = std::cos(-radians), s = std::sin(-radians);
  glm::vec2 d = p - centre;
  return centre + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

}  // namespace shape

namespace paint_with {

Paint linear(glm::vec2 a, glm::vec2 b, glm::vec4 ca, glm::vec4 cb) {
  glm::vec2 ab = b - a;
  float len2 = std::max(1e-6f, glm::dot(ab, ab));
  return [=](glm::vec2 p) {
    // Projects p onto the line from a to b; points before a get ca, points past b get cb.
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return glm::mix(ca, cb, t);
  };
}

Paint radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer) {
  return [=](glm::vec2 p) {
    float t = std::clamp(glm::length(p - centre) / std::max(1e-6f, radius), 0.0f, 1.0f);
    return glm::mix(inner, outer, t);
  };
}

}  // namespace paint_with

// Reads hex as 0xRRGGBB and ignores higher bits: 0xFF8000 gives red 1, green 128 / 255 and blue 0.
glm::vec4 rgba(unsigned hex, float alpha) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f, alpha};
}

}  // namespace engine
