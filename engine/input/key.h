#pragma once
// Keys the game and the input layer know, independent of SDL's key codes, so scripts and
// tests can name them ("Left", "W", "Escape") and the engine can map SDL keys onto them.
#include <optional>
#include <string_view>

namespace engine {

// The numbers are kept in preference files (the player's key bindings): a new key goes
// just before count_, never between the others.
enum class Key {
  unknown = 0,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  num0, num1, num2, num3, num4, num5, num6, num7, num8, num9,
  up, down, left, right,
  escape, space, enter, backspace, tab, left_shift, right_shift, left_control,
  right_control, left_alt, right_alt,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  // Gamepad buttons, so their state reads like keys.
  gamepad_a, gamepad_b, gamepad_x, gamepad_y, gamepad_start, gamepad_back,
  gamepad_left_shoulder, gamepad_right_shoulder,
  gamepad_dpad_up, gamepad_dpad_down, gamepad_dpad_left, gamepad_dpad_right,
  // The triggers count as held once pressed past the input settings' threshold.
  gamepad_left_trigger, gamepad_right_trigger,
  count_
};

constexpr int key_count = static_cast<int>(Key::count_);

// "Left", "W", "Escape" (also "Esc"), "Return" (also "Enter"), "F1", "0", "GamepadA"...
// Matching ignores case. Unknown names give nothing.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

}  // namespace engine
