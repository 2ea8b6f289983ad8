#pragma once
// A marker on the pause control's object. The pause itself is the race controller's "II"
// button.
#include "engine/core/component.h"

namespace quendal {

class PauseButton : public engine::Component {};

}  // namespace quendal
