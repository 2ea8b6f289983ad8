#pragma once
// Writes a level in the file format the parser reads (docs/levels.md). Numbers are
// rounded to millimetres and hundredths of a degree so generated files stay small and
// stable from one run of the generator to the next.
#include <string>

#include <nlohmann/json.hpp>

#include "race/level/Level.h"

namespace levels {

nlohmann::ordered_json level_to_json(const Level& level);

// The file text: one field per line, short arrays and small objects on one line.
std::string write_level(const Level& level);

// Rounds to the precision the writer keeps (three decimals).
float file_precision(float value);

}  // namespace levels
