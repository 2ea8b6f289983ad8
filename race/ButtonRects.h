#pragma once
// The on-screen buttons' rectangles, in screen pixels from the bottom-left corner, as
// percentages of the screen's width W and height H (division first, as every screen-space
// element is laid out). `tap` is the least side a finger (or the mouse) needs on this
// screen (engine/gui/tap_size.h): where the percentages give less, a button grows to it.
#include "shell/Layout.h"

namespace quendal {

struct ButtonRect {
  float x, y, width, height;
};

// The pedals, the steering arrows and the race's own buttons stand where they are in
// every language: a car's controls are not mirrored for a right-to-left reader (only what
// reading decides changes sides, see engine/gui/reading_side.h).
//
// The pedals keep the shape they have on the design screen (100 x 160 and 100 x 106 px of
// 1024 x 768), scaled by the smaller of the width and height rules, so no screen shape
// squeezes them; each keeps its 8 px margins to its corner.
inline float pedal_scale(int w, int h, float tap = 0.0f) {
  const float a = static_cast<float>(w) / 1024.0f, b = static_cast<float>(h) / 768.0f;
  const float k = a < b ? a : b;
  return k > tap / 100.0f ? k : tap / 100.0f;
}
inline ButtonRect accelerator_rect(int w, int h, float tap = 0.0f) {
  const float k = pedal_scale(w, h, tap);
  return {static_cast<float>(w) - percent_x(w, 0.7815f) - 100.0f * k, percent_y(h, 1.0417f), 100.0f * k,
          160.0f * k};
}
inline ButtonRect brake_rect(int w, int h, float tap = 0.0f) {
  const float k = pedal_scale(w, h, tap);
  return {percent_x(w, 0.7815f), percent_y(h, 1.0417f), 100.0f * k, 106.0f * k};
}
// The arrows stand side by side just above the brake, so a finger on an arrow is never on
// the brake; they are square (128 x 128 on the design screen, smaller sides elsewhere)
// whatever the screen's shape. The left arrow starts a little beyond the left edge and
// the right one follows it after the design screen's gap (30 px to a 128 px arrow), so a
// wide screen keeps the pair under one thumb and a grown arrow pushes its neighbour on.
inline float turn_side(int w, int h, float tap = 0.0f) {
  const float a = percent_x(w, 12.5f), b = percent_y(h, 16.666666f);
  const float side = a < b ? a : b;
  const float least = tap + percent_x(w, 0.78125f);  // the left one's part off the screen too
  return side > least ? side : least;
}
inline float turn_bottom(int w, int h, float tap = 0.0f) {  // 126 of 768 px, or clear of a grown brake
  const ButtonRect brake = brake_rect(w, h, tap);
  const float design = percent_y(h, 16.40625f), above_brake = brake.y + brake.height + percent_y(h, 1.5625f);
  return design > above_brake ? design : above_brake;
}
inline ButtonRect left_turn_rect(int w, int h, float tap = 0.0f) {
  const float side = turn_side(w, h, tap);
  return {percent_x(w, -0.78125f), turn_bottom(w, h, tap), side, side};
}
inline ButtonRect right_turn_rect(int w, int h, float tap = 0.0f) {
  const float side = turn_side(w, h, tap);
  return {percent_x(w, -0.78125f) + side * (158.0f / 128.0f), turn_bottom(w, h, tap), side, side};
}
inline bool contains(const ButtonRect& r, float x, float y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
// The camera icon is round: a square of the design screen's side (108 of 1024 x 768 px),
// the smaller of its width and height rules elsewhere, with the design screen's overhang
// past the right and top edges scaled to that side.
// Grown to the tap size, the part on the screen (less its overhang) is at least that big.
inline float camera_side(int w, int h, float tap = 0.0f, float on_screen = 1.0f) {
  const float a = percent_x(w, 10.546875f), b = percent_y(h, 14.0625f);
  const float side = a < b ? a : b;
  const float least = tap / on_screen;
  return side > least ? side : least;
}
inline ButtonRect camera_rect_from(int w, int h, float right_percent, float top_percent, float tap = 0.0f) {
  const float across = right_percent / 10.546875f, down = top_percent / 14.0625f;
  const float side = camera_side(w, h, tap, across < down ? across : down);
  return {static_cast<float>(w) - side * across, static_cast<float>(h) - side * down, side, side};
}
inline ButtonRect camera_rect(int w, int h, float tap = 0.0f) {
  return camera_rect_from(w, h, 10.546875f, 13.411458f, tap);
}
}  // namespace quendal
