/*
 * Uses the frame's seconds directly as degrees, so 0.02 seconds turns it 0.02 degrees.
 */
#include "menus/rotatorV.h"

#include "engine/core/engine.h"
#include "menus/WorldTurn.h"

namespace quendal {

void rotatorV::late_update() { turn_about_world_axis(object(), kWorldUp, engine().clock.delta_time()); }

}  // namespace quendal
