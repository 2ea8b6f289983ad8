#pragma once
// Controls whose side follows the way the player reads: a pair of ways through pages
// (back and on, previous and next) and what leads on from a list. They are laid out for a
// left-to-right reader; in a right-to-left language they stand mirrored across the middle
// of the space they are placed in, so "on" is where a reader's eye goes next and the
// arrows in their captions (mirrored with the line) point that way. The focus moves by
// where controls stand, so Left and Right on the keys and the d-pad follow what is seen.
//
// Only for what reading decides. A car's controls are not mirrored: the pedals (brake on
// the left, accelerator on the right), the steering arrows and the race's own buttons stay
// where the hands expect them in every language, as they are in a real car.
#include "engine/gui/rect.h"

namespace engine {

// `r` as laid out for a left-to-right reader within [left, right]; mirrored within it in a
// right-to-left language.
Rect reading_side(const Rect& r, float left, float right);
// Within the whole width of a screen (or window) `width` pixels wide.
inline Rect reading_side(const Rect& r, float width) { return reading_side(r, 0.0f, width); }

}  // namespace engine
