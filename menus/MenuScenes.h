#pragma once
// The front-end scenes: "MenuReal" (main menu), "StoreLevelReal" (level list),
// "StoreCarsLevel" (car store), "Loading" (the level loader with its loading screen) and
// "SelectControls" (the control-scheme screen: the car store's first "Play Game" goes
// through it before "Loading"); "SelectControlsMenu" is the same screen opened from the
// options, which goes back to the main menu instead of starting a race.
#include "engine/core/scene_manager.h"

namespace quendal {

inline constexpr const char* kSelectControlsScene = "SelectControls";
inline constexpr const char* kSelectControlsFromMenuScene = "SelectControlsMenu";

// Adds (or replaces) the builders of the front-end scenes. Call after add_shell_scenes.
void add_menu_scenes(engine::SceneCatalogue& catalogue);

}  // namespace quendal
