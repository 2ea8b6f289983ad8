#pragma once
// The still part of a level scene: ground, road, bridges, water and mud, scenery, the
// finish arch, and the level's sky, fog and light in the render settings. The hazards
// with their behaviour and the race objects are added on top by the level scene.
#include "engine/core/engine.h"
#include "race/level/LevelGeometry.h"

namespace levels {

// The engine's sky material for a level's sky preset ("noon" is "Day", and so on).
const char* sky_material_for(const std::string& preset);

// Creates the objects; returns the finish object (which the race makes a trigger).
engine::GameObject& build_level_world(engine::Engine& engine, const LevelGeometry& geometry);

// Applies the level's sky, fog and light to the RenderSettings service, when there is one.
void apply_level_look(engine::Engine& engine, const Level& level);

}  // namespace levels
