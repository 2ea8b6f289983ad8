#pragma once
// What a stored number may hold. The file is outside the program's control (edited by
// hand, left by another version, damaged): a reader that counts up from a stored number,
// casts it to an integer or indexes a list with it must never meet a value it cannot
// handle. A rule gives a key's range and the value a reader gets instead when the file
// holds anything else: the key's first-run value, or, when it has none, nothing at all
// (the key reads as missing and the reader's own fallback applies).
#include <functional>
#include <optional>
#include <string_view>

#include "engine/prefs/pref_value.h"

namespace engine {

struct PrefRule {
  double min = 0.0, max = 0.0;         // inclusive
  std::optional<PrefValue> first_run;  // nothing: a wrong value reads as a missing key
};

// The rule for a key, or nothing when any value of it will do.
using PrefRuleBook = std::function<std::optional<PrefRule>(std::string_view key)>;

}  // namespace engine
