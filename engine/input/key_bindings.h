#pragma once
// Which keys and gamepad buttons do what. Each action is held by up to two keys of the
// keyboard and up to two buttons of the gamepad; an empty slot holds Key::unknown. The
// input layer reads the engine's own actions here (the pedal touches, the simulated
// tilt, the camera tap, and the GUI's focus keys and pause); a game adds actions of its
// own after them and asks Input::action_pressed about them.
//
// Whether one key may serve two actions is the game's choice (it knows which actions
// are live together): this table holds whatever it is given.
#include <array>
#include <vector>

#include "engine/input/key.h"

namespace engine {

using ActionId = int;

// The actions the engine answers itself. A game's own actions number from engine_count.
namespace actions {
inline constexpr ActionId accelerate = 0;   // holds the accelerator touch
inline constexpr ActionId brake = 1;        // holds the brake touch
inline constexpr ActionId steer_left = 2;   // tilts the simulated device
inline constexpr ActionId steer_right = 3;
inline constexpr ActionId camera = 4;       // taps the camera point
inline constexpr ActionId pause = 5;        // presses the screen's pause control
inline constexpr ActionId menu_up = 6;      // the GUI's focus moves
inline constexpr ActionId menu_down = 7;
inline constexpr ActionId menu_left = 8;    // (and a focused slider)
inline constexpr ActionId menu_right = 9;
inline constexpr ActionId menu_confirm = 10;  // presses the focused control
inline constexpr ActionId menu_back = 11;     // presses the screen's Back
inline constexpr ActionId engine_count = 12;
}  // namespace actions

inline constexpr int keyboard_slots = 2;
inline constexpr int gamepad_slots = 2;
inline constexpr int binding_slots = keyboard_slots + gamepad_slots;
// Slots 0 and 1 take keys of the keyboard, 2 and 3 buttons of the gamepad.
using BindingSlots = std::array<Key, binding_slots>;

bool is_gamepad_key(Key key);
// Whether `key` may stand in slot `slot` (a keyboard key in a keyboard slot, a gamepad
// button in a gamepad slot; any slot may be empty).
bool fits_slot(Key key, int slot);

class KeyBindings {
 public:
  // The engine's actions on their standard keys.
  KeyBindings();

  int action_count() const { return static_cast<int>(slots_.size()); }
  // Room for `count` actions in all; new ones start empty. Never fewer than the engine's.
  void resize(int count);

  const BindingSlots& slots(ActionId action) const;
  void set_slots(ActionId action, const BindingSlots& slots);
  // The slot of `action` that holds `key`, or -1 (also for an action out of range).
  int slot_of(ActionId action, Key key) const;
  bool binds(ActionId action, Key key) const { return slot_of(action, key) >= 0; }

  // Where the engine's actions stand before anyone moves them: Up/W/right trigger drive,
  // Down/S/left trigger brake, Left/A and Right/D steer, C/X/Y the camera, Escape/P/Start/B
  // pause, the arrows and the d-pad move the focus, Return/Space/A press, Escape/B go back.
  static BindingSlots standard(ActionId action);

  bool operator==(const KeyBindings&) const = default;

 private:
  std::vector<BindingSlots> slots_;
};

}  // namespace engine
