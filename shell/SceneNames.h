#pragma once
// The names of the game's scenes.
#include <string>

namespace quendal::scenes {

inline const std::string kBoot = "Boot";
inline const std::string kMainMenu = "MenuReal";
inline const std::string kLevelList = "StoreLevelReal";
inline const std::string kCarStore = "StoreCarsLevel";
inline const std::string kLoading = "Loading";
// Names only the older level list leads to; they forward to the current screens.
inline const std::string kOldMenu = "Menu";
inline const std::string kOldLevelList = "StoreLevel";

inline std::string level(int n) { return "Level" + std::to_string(n); }
// The level a scene name is ("Level12" -> 12); 0 for every other scene.
inline int level_of(const std::string& scene) {
  if (scene.size() <= 5 || scene.size() > 7 || scene.rfind("Level", 0) != 0 ||
      scene.find_first_not_of("0123456789", 5) != std::string::npos)
    return 0;
  return std::stoi(scene.substr(5));
}
// The level a race was last started on, kept while it runs so the level list comes back
// with it selected; the list clears it (0) once it has read it.
inline constexpr const char* kLevelPlayedKey = "LevelPlayed";
// "Level" + n + this: the player's own best finishing time of level n, seconds (the
// "ST" best time starts as the designed one and sets the time limit).
inline constexpr const char* kOwnBestSuffix = "PB";
// "Level" + n + this: the best finishing time of level n driven with the steering help
// (kept apart: "PB" stays the best without it; shell/OwnBest.h).
inline constexpr const char* kAssistedBestSuffix = "PBAssisted";
constexpr int kLevelCount = 30;

}  // namespace quendal::scenes
