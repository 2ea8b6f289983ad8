/*
 * Makes the object's renderer visible, if it has one, or destroys the whole object for good.
 */
#include "audio/RainController.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

void RainController::EnableRain() {
  if (auto* renderer = object().get<engine::MeshRenderer>()) renderer->visible = true;
}

void RainController::DisableRain() { world().destroy(object()); }
