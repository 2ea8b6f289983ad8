#pragma once
// The two display settings the shell and the race change: the graphics quality level and
// whether the screen may sleep.
#include "engine/core/engine.h"

namespace quendal {

void apply_quality_level(engine::Engine& e, int level);

// The graphics tiers of the Graphics page, which is what "AntiAliasing" stores: tier n is
// the engine's quality level n, at boot and on the page alike, so opening the page changes
// nothing and a tier means the same after a restart. A tier outside 0 to 4 counts as the
// nearest one, as the engine clamps a stored level.
struct GraphicsTier {
  const char* name;
  int level;  // the engine quality level
  int tier;   // 0 to 4, as stored
};
GraphicsTier graphics_tier(int tier);
void apply_graphics_tier(engine::Engine& e, int tier);
// true: the device's own sleep setting; false: kept awake (during a race).
void allow_screen_sleep(engine::Engine& e, bool allowed);

}  // namespace quendal
