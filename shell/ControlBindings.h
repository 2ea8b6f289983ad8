#pragma once
// The player's keys and gamepad buttons for every race and menu action, under their
// preference keys: "Bind" + the action's name + the slot (0 and 1 keys of the keyboard,
// 2 and 3 gamepad buttons), each holding a key's number (engine/input/key.h; 0 an empty
// slot). A missing key stands where the game has always had it. The race and the boot
// hand the stored bindings to the input layer; the key binding page changes them.
//
// Two actions that are live at the same time (the race's among themselves, the menus'
// among themselves) never share a key: such a change is refused and the old binding kept.
// A stored table that breaks that rule, or names no key, falls back to the standard keys.
#include <string>
#include <vector>

#include "engine/input/key_bindings.h"

namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace quendal {

struct ControlBindings {
  // The race's own actions beside the engine's.
  static constexpr engine::ActionId kBackToRoad = engine::actions::engine_count;
  static constexpr engine::ActionId kRestart = kBackToRoad + 1;  // no key until the player gives one
  static constexpr int kActionCount = kRestart + 1;

  enum Context : unsigned { race = 1, menu = 2 };
  struct Action {
    engine::ActionId id;
    const char* name;      // in the preference keys
    const char* text_key;  // its name on the binding page
    unsigned contexts;
    bool keeps_a_key;  // the menus need it: its last key cannot be taken away
  };
  // Every action, in the order the binding page lists them.
  static const std::vector<Action>& actions();
  static const Action* find(engine::ActionId id);
  static std::string pref_key(const Action& action, int slot);

  // The game's standard keys: the engine's, R and GamepadBack for "Back to Road".
  static engine::KeyBindings standard();
  // The stored table, each unreadable slot (a number that is no key, or a key of the
  // wrong kind for its slot) on its standard key; the whole table standard when actions
  // that are live together share a key or a menu action is left with none.
  static engine::KeyBindings from_prefs(const engine::PrefStore& prefs);
  // Writes every slot (does not save the store).
  static void store(engine::PrefStore& prefs, const engine::KeyBindings& bindings);
  // The stored table to the input layer (when there is one).
  static void apply(engine::Engine& engine);

  // Why a change was refused, or that it was made.
  enum class Change { done, taken, wrong_kind, last_key, unchanged };
  struct Outcome {
    Change change = Change::done;
    engine::ActionId other = -1;  // the action that holds the key (taken)
  };
  // Puts `key` in `slot` of `action` in `bindings`, unless another action live with it
  // already holds the key; Key::unknown empties the slot. `bindings` is unchanged when
  // the change is refused.
  static Outcome bind(engine::KeyBindings& bindings, engine::ActionId action, int slot, engine::Key key);
  // The action live together with `action` that holds `key`, or -1.
  static engine::ActionId holder(const engine::KeyBindings& bindings, engine::ActionId action, engine::Key key);
  // Whether two actions that are live together share a key.
  static bool has_conflict(const engine::KeyBindings& bindings);

  // What the player reads: "Up", "W", "Esc", "right trigger" in the language in use.
  static std::string key_label(engine::Key key);
  // The keys (gamepad: false) or the buttons (true) of an action: "Up or W"; "" for none.
  static std::string keys_label(const engine::KeyBindings& bindings, engine::ActionId action, bool gamepad);
};

}  // namespace quendal
