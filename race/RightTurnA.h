#pragma once
// The right arrow button, next to the left one (see TurnButton).
#include "race/TurnButton.h"

namespace quendal {

class RightTurnA : public TurnButton {
 protected:
  ButtonRect rect(int w, int h, float tap) const override { return right_turn_rect(w, h, tap); }
  float direction() const override { return 1.0f; }
};

}  // namespace quendal
