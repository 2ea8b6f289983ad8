#pragma once
// The ranges of the game's stored numbers, for the preference store's read rules: a
// level time beyond a day, a volume above 1, a car index past the four cars, a counter at
// the top of the integer range are values the game never writes, and readers that count
// up, cast or index with them must not meet them. Each such key reads as its first-run
// value (Part of the boot's defaults) or, when it has none, as missing.
// Keys compared with fixed markers (88, 22, 28, 8, 99, ...) take any value and have no rule.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_rules.h"

namespace quendal {

// Longest time a level key may hold, in seconds (a day).
inline constexpr float kLongestStoredTime = 86400.0f;

// The rules, given the designed best times of the boot table (entry n is level n's).
engine::PrefRuleBook stored_ranges(std::vector<float> best_times);

}  // namespace quendal
