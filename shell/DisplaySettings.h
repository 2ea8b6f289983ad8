#pragma once
// The two display settings the shell and the race change: the graphics quality level and
// whether the screen may sleep.
#include "engine/core/engine.h"

namespace quendal {

void apply_quality_level(engine::Engine& e, int level);
// true: the device's own sleep setting; false: kept awake (during a race).
void allow_screen_sleep(engine::Engine& e, bool allowed);

}  // namespace quendal
