/*
 * Builds the line that names the controls of one tutorial page. key_hint() picks a text by the
 * page's key and fills it with labels from three small helpers, which read the bindings passed in
 * and keep no state. The words come out in the language of the moment, so a stored line goes stale
 * when the language changes.
 */
#include "tutorial/KeyHints.h"

#include <string_view>

#include "engine/text/texts.h"
#include "shell/ControlBindings.h"
#include "tutorial/TutorialTexts.h"

namespace quendal::tutorial_text {
namespace {

namespace act = engine::actions;

// Every key (or button) of an action, "no key" where it has none.
std::string all(const engine::KeyBindings& b, engine::ActionId a, bool pad) {
  std::string s = ControlBindings::keys_label(b, a, pad);
  return s.empty() ? engine::text_of("bindings.none") : s;
}

// Its first key (or button): the short lines of the last page.
std::string first(const engine::KeyBindings& b, engine::ActionId a, bool pad) {
  // The slots hold the keyboard's keys first and the gamepad's after them, so a gamepad search
  // starts at keyboard_slots. Empty slots are passed over: with the first key cleared, the second
  // is named.
  const engine::BindingSlots& s = b.slots(a);
  const int from = pad ? engine::keyboard_slots : 0;
  for (int i = from; i < from + (pad ? engine::gamepad_slots : engine::keyboard_slots); ++i)
    if (s[static_cast<size_t>(i)] != engine::Key::unknown) return ControlBindings::key_label(s[static_cast<size_t>(i)]);
  return engine::text_of("bindings.none");
}

// The four ways of the menus: "arrows" (or "d-pad") where they are the standard ones,
// else the four keys one after the other.
std::string ways(const engine::KeyBindings& b, bool pad) {
  const engine::ActionId four[] = {act::menu_up, act::menu_down, act::menu_left, act::menu_right};
  const engine::KeyBindings standard = ControlBindings::standard();
  bool standard_ways = true;
  // One way that differs is enough to have all four spelled out. Only first keys are compared, by
  // label, so a changed second key still reads as "arrows".
  for (engine::ActionId a : four) standard_ways = standard_ways && first(b, a, pad) == first(standard, a, pad);
  if (standard_ways) return engine::text_of(pad ? "bindings.dpad" : "bindings.arrows");
  std::string s;
  // The slash goes before each label but the first: W, S, A and D give "W/S/A/D".
  for (engine::ActionId a : four) s += (s.empty() ? "" : "/") + first(b, a, pad);
  return s;
}

}  // namespace

std::string key_hint(const char* page_key, const engine::KeyBindings& b) {
  // As a string_view the key is compared by its characters; bare pointers would compare addresses.
  const std::string_view page = page_key;
  if (page == kPageA)
    return engine::text_format("tutorial.keys_a", {all(b, act::accelerate, false), all(b, act::brake, false),
                                                   all(b, act::accelerate, true), all(b, act::brake, true)});
  if (page == kPageB)
    return engine::text_format("tutorial.keys_b", {all(b, act::steer_left, false), all(b, act::steer_right, false)});
  if (page == kPageC)
    return engine::text_format("tutorial.keys_c", {ways(b, false), all(b, act::menu_confirm, false),
                                                   all(b, act::menu_back, false), ways(b, true),
                                                   all(b, act::menu_confirm, true), all(b, act::menu_back, true)});
  if (page == kPageE)
    return engine::text_format("tutorial.keys_e", {all(b, act::camera, false), all(b, act::pause, false),
                                                   all(b, act::camera, true), all(b, act::pause, true)});
  // Any key but the four above ends here, so a further page needs its own case before this line.
  return engine::text_format("tutorial.keys_f", {first(b, act::accelerate, false), first(b, act::steer_left, false),
                                                 first(b, act::steer_right, false), first(b, act::accelerate, true)});
}

}  // namespace quendal::tutorial_text
