#pragma once
// Where the game's content (levels, cars, skins) is read from and where its own files
// (preferences, screenshots) are written.
#include <filesystem>

namespace engine {

// Content: QUENDAL_CONTENT_DIR in the environment, else the folder set by the program
// (by default the source tree's content/ folder).
void set_content_dir(const std::filesystem::path& dir);
std::filesystem::path content_dir();
inline std::filesystem::path content_path(const std::filesystem::path& relative) {
  return content_dir() / relative;
}

// The data folder: set by the program (--data-dir), else QUENDAL_DATA_DIR, else
// $XDG_DATA_HOME/quendal, else ~/.local/share/quendal. Created when first asked for.
// With none of those set (no HOME either) it is "quendal-data" in the current folder, and
// data_dir_is_a_guess() says so, for the program to tell the player where progress goes.
void set_data_dir(const std::filesystem::path& dir);
std::filesystem::path data_dir();
bool data_dir_is_a_guess();

}  // namespace engine
