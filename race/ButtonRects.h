#pragma once
// The on-screen buttons' rectangles, in screen pixels from the bottom-left corner, as
// percentages of the screen's width W and height H (division first, as every screen-space
// element is laid out).
#include "shell/Layout.h"

namespace quendal {

struct ButtonRect {
  float x, y, width, height;
};

inline ButtonRect accelerator_rect(int w, int h) {
  return {static_cast<float>(w) - percent_x(w, 9.766f) - percent_x(w, 0.7815f), percent_y(h, 1.0417f),
          percent_x(w, 9.766f), percent_y(h, 20.834f)};
}
inline ButtonRect brake_rect(int w, int h) {
  return {percent_x(w, 0.7815f), percent_y(h, 1.0417f), percent_x(w, 9.766f), percent_y(h, 13.8025f)};
}
// The arrows stand side by side just above the brake, so a finger on an arrow is never on
// the brake; they are square (128 x 128 on the design screen, smaller sides elsewhere)
// whatever the screen's shape. The left arrow starts a little beyond the left edge.
inline float turn_side(int w, int h) {
  const float a = percent_x(w, 12.5f), b = percent_y(h, 16.666666f);
  return a < b ? a : b;
}
inline float turn_bottom(int h) { return percent_y(h, 16.40625f); }  // 126 of 768 px
inline ButtonRect left_turn_rect(int w, int h) {
  return {percent_x(w, -0.78125f), turn_bottom(h), turn_side(w, h), turn_side(w, h)};
}
inline ButtonRect right_turn_rect(int w, int h) {
  return {percent_x(w, 14.6484375f), turn_bottom(h), turn_side(w, h), turn_side(w, h)};
}
inline bool contains(const ButtonRect& r, float x, float y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
inline ButtonRect camera_rect(int w, int h) {
  return {static_cast<float>(w) - percent_x(w, 10.546875f),
          static_cast<float>(h) - percent_y(h, 13.411458f), percent_x(w, 10.546875f),
          percent_y(h, 14.0625f)};
}

}  // namespace quendal
