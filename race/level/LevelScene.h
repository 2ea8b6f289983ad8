#pragma once
// The level scenes "Level1" to "Level30": each is prepared off the main thread (the file
// is read and checked, meshes and collision shapes are built) and then built on the main
// thread (ground, road, scenery, the hazards with their race components, the finish,
// and the rig its kind asks for). A level file with a fault is logged in one line and the
// game goes back to the level list instead.
#include "engine/core/engine.h"
#include "race/level/LevelGeometry.h"
#include "race/level/LevelRigs.h"

namespace levels {

// `rigs` gives each level kind its rig; a level whose kind has none is logged and the game
// goes back to the level list. `meshes`: what the levels build (a run without a window
// builds nothing to draw).
void add_level_scenes(engine::SceneCatalogue& catalogue, const LevelRigs& rigs,
                      LevelMeshes meshes = LevelMeshes::drawn);

// The same build the catalogue uses, for a level already prepared (tests and tools).
// False (and nothing built) when `rigs` has no rig for the level's kind.
bool build_level_scene(engine::Engine& engine, const LevelGeometry& geometry, const LevelRigs& rigs);

// Names of the objects the autopilot and the tests look for.
std::string obstacle_object_name(size_t index);  // "Obstacle" + index
inline constexpr const char* kFinishObjectName = "GameComplete";

}  // namespace levels
