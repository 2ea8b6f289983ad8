/*
 * Keeps the slots of every action and guards the rule that actions live together do not share a
 * key. Reading, storing and checking all walk the one static action list, whose contexts decide
 * which actions can clash. from_prefs lays the stored slots over the standard table and checks the
 * result as a whole, while bind tests a single change before making it; both rest on holder for
 * the clash test. bind touches only the table it is given, and apply reads from the store, so a
 * change has to be stored before apply can hand it on.
 */
#include "shell/ControlBindings.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "engine/text/texts.h"

namespace quendal {

using engine::Key;
namespace act = engine::actions;

const std::vector<ControlBindings::Action>& ControlBindings::actions() {
  static const std::vector<Action> list = {
      {act::steer_left, "SteerLeft", "bindings.steer_left", race, false},
      {act::steer_right, "SteerRight", "bindings.steer_right", race, false},
      {act::accelerate, "Accelerate", "bindings.accelerate", race, false},
      {act::brake, "Brake", "bindings.brake", race, false},
      {act::pause, "Pause", "bindings.pause", race, false},
      {act::camera, "Camera", "bindings.camera", race, false},
      {kBackToRoad, "BackToRoad", "bindings.back_to_road", race, false},
      {kRestart, "Restart", "bindings.restart", race, false},
      {act::menu_up, "MenuUp", "bindings.menu_up", menu, true},
      {act::menu_down, "MenuDown", "bindings.menu_down", menu, true},
      {act::menu_left, "MenuLeft", "bindings.menu_left", menu, true},
      {act::menu_right, "MenuRight", "bindings.menu_right", menu, true},
      {act::menu_confirm, "MenuConfirm", "bindings.menu_confirm", menu, true},
      {act::menu_back, "MenuBack", "bindings.menu_back", menu, true},
  };
  return list;
}

const ControlBindings::Action* ControlBindings::find(engine::ActionId id) {
  for (const Action& a : actions())
    if (a.id == id) return &a;
  return nullptr;
}

// SteerLeft in slot 0 gives "BindSteerLeft0". Renaming an action in the list cuts it off from the
// keys players have already stored.
std::string ControlBindings::pref_key(const Action& action, int slot) {
  return std::string("Bind") + action.name + std::to_string(slot);
}

engine::KeyBindings ControlBindings::standard() {
  engine::KeyBindings b;
  // Makes room for the race's two own actions, which are numbered after the engine's, before
  // set_slots writes to one of them.
  b.resize(kActionCount);
  b.set_slots(kBackToRoad, {Key::r, Key::unknown, Key::gamepad_back, Key::unknown});
  return b;
}

// Contexts are bit sets, so two actions clash only where they share a bit: steer_left (1) and
// menu_left (2) give 1 & 2 = 0 and may use the same key. Key::unknown has no holder, or empty
// slots would count as shared.
engine::ActionId ControlBindings::holder(const engine::KeyBindings& bindings, engine::ActionId action, Key key) {
  const Action* mine = find(action);
  if (!mine || key == Key::unknown) return -1;
  for (const Action& other : actions())
    if (other.id != action && (other.contexts & mine->contexts) != 0 && bindings.binds(other.id, key)) return other.id;
  return -1;
}

bool ControlBindings::has_conflict(const engine::KeyBindings& bindings) {
  for (const Action& a : actions()) {
    const engine::BindingSlots& s = bindings.slots(a.id);
    for (int i = 0; i < engine::binding_slots; ++i) {
      const Key k = s[static_cast<size_t>(i)];
      if (k == Key::unknown) continue;
      if (holder(bindings, a.id, k) >= 0) return true;
      // holder skips the action it is asked about, so a key repeated inside one action has to be
      // looked for separately.
      for (int j = i + 1; j < engine::binding_slots; ++j)
        if (s[static_cast<size_t>(j)] == k) return true;  // one key twice in one action
    }
  }
  return false;
}

namespace {

bool has_any(const engine::BindingSlots& s) {
  for (Key k : s)
    if (k != Key::unknown) return true;
  return false;
}

}  // namespace

engine::KeyBindings ControlBindings::from_prefs(const engine::PrefStore& prefs) {
  const engine::KeyBindings standard_keys = standard();
  engine::KeyBindings b = standard_keys;
  bool unreadable = false;
  for (const Action& a : actions()) {
    engine::BindingSlots s = standard_keys.slots(a.id);
    for (int slot = 0; slot < engine::binding_slots; ++slot) {
      const std::string key = pref_key(a, slot);
      if (!prefs.has_key(key)) continue;
      const std::int32_t n = prefs.get_int(key);
      // The cast is made only for numbers in the key range; others become count_ and go through
      // the same test as a key of the wrong kind.
      const Key k = n >= 0 && n < engine::key_count ? static_cast<Key>(n) : Key::count_;
      if (!engine::fits_slot(k, slot)) {
        unreadable = true;  // stays on its standard key
        continue;
      }
      s[static_cast<size_t>(slot)] = k;
    }
    // An action that must keep a key gets all its standard slots back, not just one, when the
    // stored ones leave it empty.
    if (a.keeps_a_key && !has_any(s)) {
      unreadable = true;
      s = standard_keys.slots(a.id);
    }
    b.set_slots(a.id, s);
  }
  if (unreadable) engine::Log::warn("controls", "stored keys that are no keys for their place: the standard ones stand there");
  // Checked once the table is complete, because a stored key can also clash with a standard one: R
  // stored for SteerLeft while BackToRoad has no stored keys leaves R on both, and the whole
  // stored table is dropped.
  if (has_conflict(b)) {
    engine::Log::warn("controls", "stored keys serve two actions at once: the standard keys are used");
    return standard_keys;
  }
  return b;
}

void ControlBindings::store(engine::PrefStore& prefs, const engine::KeyBindings& bindings) {
  for (const Action& a : actions()) {
    const engine::BindingSlots& s = bindings.slots(a.id);
    for (int slot = 0; slot < engine::binding_slots; ++slot)
      prefs.set_int(pref_key(a, slot), static_cast<std::int32_t>(s[static_cast<size_t>(slot)]));
  }
}

void ControlBindings::apply(engine::Engine& engine) {
  auto* input = engine.services.get<engine::Input>();
  auto* prefs = engine.services.get<engine::PrefStore>();
  if (!input || !prefs) return;
  engine::KeyBindings b = from_prefs(*prefs);
  if (!(b == input->bindings())) input->set_bindings(b);
}

ControlBindings::Outcome ControlBindings::bind(engine::KeyBindings& bindings, engine::ActionId action, int slot,
                                               Key key) {
  const Action* a = find(action);
  if (!a || !engine::fits_slot(key, slot)) return {Change::wrong_kind};
  // Edits are made on a copy and written back at the end, so a refusal further down leaves the
  // caller's table as it was.
  engine::BindingSlots s = bindings.slots(action);
  if (s[static_cast<size_t>(slot)] == key) return {Change::unchanged};
  if (key != Key::unknown) {
    if (const engine::ActionId other = holder(bindings, action, key); other >= 0) return {Change::taken, other};
    // The key already in another slot of the same action moves here.
    for (Key& k : s)
      if (k == key) k = Key::unknown;
  }
  s[static_cast<size_t>(slot)] = key;
  // Only emptying a slot can end here, since any other key has just been put into the copy. Moving
  // an action's sole key to another slot therefore passes.
  if (a->keeps_a_key && !has_any(s)) return {Change::last_key};
  bindings.set_slots(action, s);
  return {Change::done};
}

std::string ControlBindings::key_label(Key key) {
  std::string_view text_key;
  switch (key) {
    case Key::unknown: return engine::text_of("bindings.none");
    case Key::up: text_key = "key.up"; break;
    case Key::down: text_key = "key.down"; break;
    case Key::left: text_key = "key.left"; break;
    case Key::right: text_key = "key.right"; break;
    case Key::escape: text_key = "key.escape"; break;
    case Key::space: text_key = "key.space"; break;
    case Key::enter: text_key = "key.enter"; break;
    case Key::backspace: text_key = "key.backspace"; break;
    case Key::tab: text_key = "key.tab"; break;
    case Key::left_shift: text_key = "key.left_shift"; break;
    case Key::right_shift: text_key = "key.right_shift"; break;
    case Key::left_control: text_key = "key.left_control"; break;
    case Key::right_control: text_key = "key.right_control"; break;
    case Key::left_alt: text_key = "key.left_alt"; break;
    case Key::right_alt: text_key = "key.right_alt"; break;
    case Key::gamepad_a: text_key = "pad.a"; break;
    case Key::gamepad_b: text_key = "pad.b"; break;
    case Key::gamepad_x: text_key = "pad.x"; break;
    case Key::gamepad_y: text_key = "pad.y"; break;
    case Key::gamepad_start: text_key = "pad.start"; break;
    case Key::gamepad_back: text_key = "pad.back"; break;
    case Key::gamepad_left_shoulder: text_key = "pad.left_shoulder"; break;
    case Key::gamepad_right_shoulder: text_key = "pad.right_shoulder"; break;
    case Key::gamepad_dpad_up: text_key = "pad.dpad_up"; break;
    case Key::gamepad_dpad_down: text_key = "pad.dpad_down"; break;
    case Key::gamepad_dpad_left: text_key = "pad.dpad_left"; break;
    case Key::gamepad_dpad_right: text_key = "pad.dpad_right"; break;
    case Key::gamepad_left_trigger: text_key = "pad.left_trigger"; break;
    case Key::gamepad_right_trigger: text_key = "pad.right_trigger"; break;
    default: return std::string(engine::key_name(key));  // letters, digits, F1..F12 as printed
  }
  return engine::text_of(text_key);
}

std::string ControlBindings::keys_label(const engine::KeyBindings& bindings, engine::ActionId action, bool gamepad) {
  const engine::BindingSlots& s = bindings.slots(action);
  // Keyboard slots come first in the table, so the gamepad's start at index keyboard_slots.
  const int first = gamepad ? engine::keyboard_slots : 0;
  std::string out;
  for (int i = first; i < first + (gamepad ? engine::gamepad_slots : engine::keyboard_slots); ++i) {
    const Key k = s[static_cast<size_t>(i)];
    if (k == Key::unknown) continue;
    // Joined through a text of the language table, so the word between the keys is translated too.
    // With Up and W, the second key found formats {"Up", "W"}.
    out = out.empty() ? key_label(k) : engine::text_format("bindings.or", {out, key_label(k)});
  }
  return out;
}

}  // namespace quendal
