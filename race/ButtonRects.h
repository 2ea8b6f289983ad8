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
// The left arrow starts a little beyond the left edge.
inline ButtonRect left_turn_rect(int w, int h) {
  return {percent_x(w, -0.78125f), percent_y(h, 1.3020834f), percent_x(w, 12.5f),
          percent_y(h, 16.666666f)};
}
inline ButtonRect right_turn_rect(int w, int h) {
  return {percent_x(w, 14.6484375f), percent_y(h, 1.3020834f), percent_x(w, 12.5f),
          percent_y(h, 16.666666f)};
}
inline ButtonRect camera_rect(int w, int h) {
  return {static_cast<float>(w) - percent_x(w, 10.546875f),
          static_cast<float>(h) - percent_y(h, 13.411458f), percent_x(w, 10.546875f),
          percent_y(h, 14.0625f)};
}

}  // namespace quendal
