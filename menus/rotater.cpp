/*
 * Applies the turn speeds to the object every frame, scaled by a reduced-motion share that is read
 * once at start and leaves the manual branch alone.
 */
#include "menus/rotater.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "shell/AccessSettings.h"
#include "menus/WorldTurn.h"

namespace quendal {

void rotater::on_start() {
  const auto* store = engine().services.get<engine::PrefStore>();
  share_ = store && AccessSettings::from_prefs(*store).reduced_motion ? reducedMotionShare : 1.0f;
}

void rotater::update() {
  float dt = engine().clock.delta_time();
  if (manual) {
    // Without an input service there is no player to follow: the object stays put.
    const engine::Input* input = engine().services.get<engine::Input>();
    if (!input) return;
    float h = input->axis("Horizontal");
    float v = input->axis("Vertical");
    if (h != 0.0f) turn_about_world_axis(object(), kWorldUp, h * xSpeed * dt);
    if (v != 0.0f) turn_about_world_axis(object(), kWorldRight, v * ySpeed * dt);
    return;
  }
  dt *= share_;
  // Each turn is about a fixed world axis and acts on the rotation the one before it left, so
  // reordering these three changes the resulting pose.
  turn_about_world_axis(object(), kWorldRight, ySpeed * dt);
  turn_about_world_axis(object(), kWorldUp, xSpeed * dt);
  turn_about_world_axis(object(), kWorldForward, zSpeed * dt);
}

}  // namespace quendal
