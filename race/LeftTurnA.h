#pragma once
// The left arrow button, bottom left (see TurnButton).
#include "race/TurnButton.h"

namespace quendal {

class LeftTurnA : public TurnButton {
 protected:
  ButtonRect rect(int w, int h, float tap) const override { return left_turn_rect(w, h, tap); }
  float direction() const override { return -1.0f; }
};

}  // namespace quendal
