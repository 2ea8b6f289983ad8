#pragma once
// A small vector painter for the pictures the game draws by code: shapes given as signed
// distance functions (negative inside, in pixels), filled with anti-aliased edges and
// solid colours or gradients, composited one over another. `finish` gives the Picture.
#include <functional>

#include <glm/glm.hpp>

#include "engine/overlay/picture.h"

namespace engine {

using Shape = std::function<float(glm::vec2 p)>;  // signed distance; p in pixels, y down
using Paint = std::function<glm::vec4(glm::vec2 p)>;

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  glm::vec2 size() const { return {width_, height_}; }

  void fill(const Shape& shape, const Paint& paint);
  void fill(const Shape& shape, glm::vec4 colour);
  // A blurred copy of the shape (a shadow or a glow): full strength `blur` pixels inside
  // the edge, fading to nothing `blur` pixels outside it.
  void glow(const Shape& shape, glm::vec4 colour, float blur);

  Picture finish(const std::string& name) const;

 private:
  void blend(int x, int y, glm::vec4 colour, float coverage);
  template <class PerPixel>
  void each_tile_near(const Shape& s, float reach, PerPixel&& per_pixel);
  int width_;
  int height_;
  std::vector<glm::vec4> pixels_;  // premultiplied
};

// Shapes.
namespace shape {
float circle(glm::vec2 p, glm::vec2 centre, float radius);
float rounded_box(glm::vec2 p, glm::vec2 centre, glm::vec2 half_size, float radius);
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float half_thickness);
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c);
// The point seen from a frame turned by `radians` about `centre` (to draw turned shapes).
glm::vec2 turn(glm::vec2 p, glm::vec2 centre, float radians);
inline float unite(float a, float b) { return glm::min(a, b); }
inline float cut(float a, float b) { return glm::max(a, -b); }
inline float overlap(float a, float b) { return glm::max(a, b); }
}  // namespace shape

// Paints.
namespace paint_with {
// From `ca` at `a` to `cb` at `b`.
Paint linear(glm::vec2 a, glm::vec2 b, glm::vec4 ca, glm::vec4 cb);
Paint radial(glm::vec2 centre, float radius, glm::vec4 inner, glm::vec4 outer);
}  // namespace paint_with

glm::vec4 rgba(unsigned hex, float alpha = 1.0f);  // 0xRRGGBB

}  // namespace engine
