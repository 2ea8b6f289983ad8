#pragma once
// A rectangle of the GUI in screen pixels: x, y of the top-left corner measured from the
// top-left of the screen (y downward), and its size.
#include <glm/vec2.hpp>

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float x_max() const { return x + width; }
  float y_max() const { return y + height; }
  glm::vec2 position() const { return {x, y}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges: the left and top edges are inside, the right and bottom ones are not.
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  Rect translated(glm::vec2 d) const { return {x + d.x, y + d.y, width, height}; }
  // Shrunk by the given amounts on each side (negative amounts grow it).
  Rect inset(float left, float right, float top, float bottom) const {
    return {x + left, y + top, width - left - right, height - top - bottom};
  }
  Rect intersect(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

inline Rect Rect::intersect(const Rect& o) const {
  float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
  float x1 = x_max() < o.x_max() ? x_max() : o.x_max();
  float y1 = y_max() < o.y_max() ? y_max() : o.y_max();
  return {x0, y0, x1 > x0 ? x1 - x0 : 0.0f, y1 > y0 ? y1 - y0 : 0.0f};
}

}  // namespace engine
