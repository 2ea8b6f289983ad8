#pragma once
// The front-end scenes: "MenuReal" (main menu), "StoreLevelReal" (level list),
// "StoreCarsLevel" (car store), "Loading" (the level loader with its loading screen) and
// "SelectControls" (the control-scheme screen, which leads to "Loading" like the car
// store; no screen loads it, it is entered by its name).
#include "engine/core/scene_manager.h"

namespace quendal {

inline constexpr const char* kSelectControlsScene = "SelectControls";

// Adds (or replaces) the builders of the front-end scenes. Call after add_shell_scenes.
void add_menu_scenes(engine::SceneCatalogue& catalogue);

}  // namespace quendal
