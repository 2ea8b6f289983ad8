#pragma once
// The on-screen buttons' rectangles, in screen pixels from the bottom-left corner, as
// percentages of the screen's width W and height H (division first, as every screen-space
// element is laid out).
#include "shell/Layout.h"

namespace quendal {

struct ButtonRect {
  float x, y, width, height;
};

// The pedals keep the shape they have on the design screen (100 x 160 and 100 x 106 px of
// 1024 x 768), scaled by the smaller of the width and height rules, so no screen shape
// squeezes them; each keeps its 8 px margins to its corner.
inline float pedal_scale(int w, int h) {
  const float a = static_cast<float>(w) / 1024.0f, b = static_cast<float>(h) / 768.0f;
  return a < b ? a : b;
}
inline ButtonRect accelerator_rect(int w, int h) {
  const float k = pedal_scale(w, h);
  return {static_cast<float>(w) - percent_x(w, 0.7815f) - 100.0f * k, percent_y(h, 1.0417f), 100.0f * k,
          160.0f * k};
}inline ButtonRect brake_rect(int w, int h) {
  const float k = pedal_scale(w, h);
  return {percent_x(w, 0.7815f), percent_y(h, 1.0417f), 100.0f * k, 106.0f * k};
}// The arrows stand side by side just above the brake, so a finger on an arrow is never on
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
// The camera icon is round: a square of the design screen's side (108 of 1024 x 768 px),
// the smaller of its width and height rules elsewhere, with the design screen's overhang
// past the right and top edges scaled to that side.
inline float camera_side(int w, int h) {
  const float a = percent_x(w, 10.546875f), b = percent_y(h, 14.0625f);
  return a < b ? a : b;
}
inline ButtonRect camera_rect_from(int w, int h, float right_percent, float top_percent) {
  const float side = camera_side(w, h);
  return {static_cast<float>(w) - side * (right_percent / 10.546875f),
          static_cast<float>(h) - side * (top_percent / 14.0625f), side, side};
}
inline ButtonRect camera_rect(int w, int h) { return camera_rect_from(w, h, 10.546875f, 13.411458f); }
}  // namespace quendal
