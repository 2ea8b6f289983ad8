/*
 * Keeps one row of four key slots for each action, indexed by action id. The constructor fills the
 * engine's rows from standard(), set_slots grows the table when a higher id arrives, and lookups
 * treat an id out of range as an empty row. Rows are stored as given, without a call to fits_slot.
 */
#include "engine/input/key_bindings.h"

#include <algorithm>

namespace engine {

// Relies on the gamepad keys standing together in the enum; a key added after
// gamepad_right_trigger counts as a keyboard key.
bool is_gamepad_key(Key key) { return key >= Key::gamepad_a && key <= Key::gamepad_right_trigger; }

bool fits_slot(Key key, int slot) {
  if (slot < 0 || slot >= binding_slots) return false;
  if (key == Key::unknown) return true;
  if (key <= Key::unknown || key >= Key::count_) return false;
  // Both sides must agree: Key::w in slot 1 compares false with false and fits, in slot 2 false
  // with true and does not.
  return is_gamepad_key(key) == (slot >= keyboard_slots);
}

BindingSlots KeyBindings::standard(ActionId action) {
  using K = Key;
  constexpr K none = K::unknown;
  switch (action) {
    case actions::accelerate: return {K::up, K::w, K::gamepad_right_trigger, none};
    case actions::brake: return {K::down, K::s, K::gamepad_left_trigger, none};
    case actions::steer_left: return {K::left, K::a, none, none};
    case actions::steer_right: return {K::right, K::d, none, none};
    case actions::camera: return {K::c, none, K::gamepad_x, K::gamepad_y};
    case actions::pause: return {K::escape, K::p, K::gamepad_start, K::gamepad_b};
    case actions::menu_up: return {K::up, none, K::gamepad_dpad_up, none};
    case actions::menu_down: return {K::down, none, K::gamepad_dpad_down, none};
    case actions::menu_left: return {K::left, none, K::gamepad_dpad_left, none};
    case actions::menu_right: return {K::right, none, K::gamepad_dpad_right, none};
    case actions::menu_confirm: return {K::enter, K::space, K::gamepad_a, none};
    case actions::menu_back: return {K::escape, none, K::gamepad_b, none};
    default: return {none, none, none, none};
  }
}

KeyBindings::KeyBindings() {
  slots_.resize(static_cast<size_t>(actions::engine_count));
  for (ActionId a = 0; a < actions::engine_count; ++a) slots_[static_cast<size_t>(a)] = standard(a);
}

void KeyBindings::resize(int count) {
  slots_.resize(static_cast<size_t>(std::max(count, actions::engine_count)),
                BindingSlots{Key::unknown, Key::unknown, Key::unknown, Key::unknown});
}

const BindingSlots& KeyBindings::slots(ActionId action) const {
  // Static, so the returned reference stays valid after the call.
  static const BindingSlots empty{Key::unknown, Key::unknown, Key::unknown, Key::unknown};
  if (action < 0 || action >= action_count()) return empty;
  return slots_[static_cast<size_t>(action)];
}

void KeyBindings::set_slots(ActionId action, const BindingSlots& slots) {
  if (action < 0) return;
  // Growing may move the rows, so references obtained earlier from slots() must not be kept across
  // this.
  if (action >= action_count()) resize(action + 1);
  slots_[static_cast<size_t>(action)] = slots;
}

int KeyBindings::slot_of(ActionId action, Key key) const {
  // Unknown marks an empty slot, so without this test it would match the first free one.
  if (key == Key::unknown) return -1;
  const BindingSlots& s = slots(action);
  for (int i = 0; i < binding_slots; ++i)
    if (s[static_cast<size_t>(i)] == key) return i;
  return -1;
}

}  // namespace engine
