/*
 * Passes the pause on to the object's rigid body; without a body only the flag changes.
 */
#include "vehicle/car_pause.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"

namespace vehicle {

void CarPause::set_paused(bool paused) {
  paused_ = paused;
  auto* body = object().get<engine::RigidBody>();
  if (!body) return;
  if (paused)
    body->freeze();
  else
    body->unfreeze();
}

}  // namespace vehicle
