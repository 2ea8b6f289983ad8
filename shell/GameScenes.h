#pragma once
// The shell's scenes: the boot scene, the loading scene, the forwarders, and the screens
// (the menu screens register their own builders over these names).
#include <filesystem>
#include <vector>

#include "engine/core/scene_manager.h"

namespace quendal {

// Reads the designed best times from content/boot.json. An unreadable file gives an empty
// table (the readers' own fallbacks then apply) and one log line.
std::vector<float> load_best_times(const std::filesystem::path& file);

// Adds every scene name of the game to the catalogue. Screens and levels that are built
// elsewhere are added here as empty scenes and replaced when their builders register.
void add_shell_scenes(engine::SceneCatalogue& catalogue);

}  // namespace quendal
