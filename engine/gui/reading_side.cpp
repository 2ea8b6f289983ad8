/*
 * Mirrors a rectangle's horizontal position when the texts read right-to-left.
 */
#include "engine/gui/reading_side.h"

#include "engine/text/texts.h"

namespace engine {

Rect reading_side(const Rect& r, float left, float right) {
  if (!texts().right_to_left()) return r;
  // Within 0 to 100, x 10 with width 20 becomes 70.
  return {left + right - r.x_max(), r.y, r.width, r.height};
}

}  // namespace engine
