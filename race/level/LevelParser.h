#pragma once
// Reads a level file and checks every field. A fault is never fatal: the result carries
// no level and one message per fault, each naming the file and the field, e.g.
//   "Level7.json: obstacles[2].direction: expected a number".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "race/level/Level.h"

namespace levels {

struct LevelResult {
  std::optional<Level> level;
  std::vector<std::string> errors;

  bool ok() const { return level.has_value(); }
  // The first fault, with a count of the others: one log line.
  std::string summary() const;
};

// Parses and checks `json_text`; `file_name` is only used in the messages. When the name
// has the form "LevelN.json" the level's number must be N.
LevelResult parse_level(std::string_view json_text, std::string_view file_name);

// Reads and checks a file; a missing or unreadable file is a fault like any other.
LevelResult load_level_file(const std::filesystem::path& path);

// content/levels/LevelN.json under the engine's content folder.
std::filesystem::path level_file_path(int number);

// Highest level number the game has.
inline constexpr int kLevelCount = 30;

}  // namespace levels
