#pragma once
// What the preference store holds: each key maps to one value of one of two types.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<std::int32_t, float>;

// Sorted by key, so the file is written in a stable order; lookups take string_view.
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Equal only when both the type and every bit agree (so -0.0 differs from 0.0 and a
// NaN payload would count as a change): this decides whether a set is a change to save.
bool same_pref_value(const PrefValue& a, const PrefValue& b);

}  // namespace engine
