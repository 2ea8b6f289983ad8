/*
 * Translates between keys and their names through one table indexed by the value of Key, so the
 * table and the enum must keep the same order. Lookups by name scan the table; lookups by key
 * index it directly.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// Too many names fail to compile, but too few would silently leave empty entries at the end.
constexpr std::array<std::string_view, key_count> kNames = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Up", "Down", "Left", "Right",
    "Escape", "Space", "Return", "Backspace", "Tab", "LeftShift", "RightShift",
    "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadStart", "GamepadBack",
    "GamepadLeftShoulder", "GamepadRightShoulder",
    "GamepadDpadUp", "GamepadDpadDown", "GamepadDpadLeft", "GamepadDpadRight",
    "GamepadLeftTrigger", "GamepadRightTrigger",
};

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for negative values other than EOF, which a plain
  // char can hold.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  if (same_ignoring_case(name, "Esc")) return Key::escape;
  if (same_ignoring_case(name, "Enter")) return Key::enter;
  // Starts at 1 so that "Unknown" is not accepted as a key's name.
  for (int i = 1; i < key_count; ++i)
    if (same_ignoring_case(name, kNames[static_cast<size_t>(i)])) return static_cast<Key>(i);
  return std::nullopt;
}

std::string_view key_name(Key key) {
  auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : kNames[0];
}

}  // namespace engine
