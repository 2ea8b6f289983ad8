#include "menus/KeyBindingsPage.h"

#include <algorithm>

#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/gui/skin.h"
#include "engine/input/input.h"
#include "engine/text/texts.h"
#include "menus/MenuScreen.h"
#include "shell/ControlBindings.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"

namespace quendal {

using menu::frac;
using menu::set_font;

namespace {

constexpr float kMessageSeconds = 4.0f;

// A copy of a skin style at a share of the menu scale, its text centred.
engine::GuiStyle sized(const engine::Skin& skin, const char* name, float scale, float factor,
                       engine::TextAnchor anchor = engine::TextAnchor::middle_center) {
  const engine::GuiStyle* found = skin.find(name);
  engine::GuiStyle style = found ? *found : engine::GuiStyle{};
  style.font_size = style_font_size(scale, factor);
  style.alignment = anchor;
  style.word_wrap = false;
  return style;
}

}  // namespace

void KeyBindingsPage::open(engine::Engine& engine) {
  engine::PrefStore& store = prefs(engine);
  bindings_ = ControlBindings::from_prefs(store);
  capture_action_ = capture_slot_ = -1;
  message_.clear();
  scroll_ = {};
}

void KeyBindingsPage::close(engine::Engine& engine) {
  if (capturing()) stop_capture(engine);
}

void KeyBindingsPage::say(engine::Engine& engine, std::string text) {
  message_ = std::move(text);
  message_until_ = static_cast<float>(engine.clock.real_time()) + kMessageSeconds;
}

// Stored and in force at once.
void KeyBindingsPage::keep(engine::Engine& engine) {
  engine::PrefStore& store = prefs(engine);
  ControlBindings::store(store, bindings_);
  store.save();
  if (auto* input = engine.services.get<engine::Input>()) input->set_bindings(bindings_);
}

void KeyBindingsPage::start_capture(engine::Engine& engine, engine::ActionId action, int slot) {
  auto* input = engine.services.get<engine::Input>();
  if (!input) return;
  capture_action_ = action;
  capture_slot_ = slot;
  message_.clear();
  input->capture_next_key();
}

void KeyBindingsPage::stop_capture(engine::Engine& engine) {
  if (auto* input = engine.services.get<engine::Input>()) input->cancel_capture();
  // The focus goes back to the slot it left for the wait.
  refocus_action_ = capture_action_;
  refocus_slot_ = capture_slot_;
  capture_action_ = capture_slot_ = -1;
}

void KeyBindingsPage::take(engine::Engine& engine, engine::Key key) {
  const engine::ActionId action = capture_action_;
  // A button pressed for a key's slot (or a key for a button's) goes to the same place
  // among the slots of its own kind.
  int slot = capture_slot_;
  if (key != engine::Key::unknown && !engine::fits_slot(key, slot))
    slot = (engine::is_gamepad_key(key) ? engine::keyboard_slots : 0) + slot % engine::keyboard_slots;
  stop_capture(engine);
  const ControlBindings::Action* a = ControlBindings::find(action);
  if (!a) return;
  const ControlBindings::Outcome outcome = ControlBindings::bind(bindings_, action, slot, key);
  switch (outcome.change) {
    case ControlBindings::Change::done: keep(engine); break;
    case ControlBindings::Change::taken: {
      const ControlBindings::Action* other = ControlBindings::find(outcome.other);
      say(engine, engine::text_format("bindings.taken", {ControlBindings::key_label(key),
                                                         other ? engine::text_of(other->text_key) : ""}));
      break;
    }
    case ControlBindings::Change::last_key:
      say(engine, engine::text_format("bindings.last_key", {engine::text_of(a->text_key)}));
      break;
    case ControlBindings::Change::wrong_kind:
    case ControlBindings::Change::unchanged: break;
  }
}

bool KeyBindingsPage::draw(engine::Engine& engine, engine::Skin& skin, float scale, engine::SoundPlayer* click) {
  engine::Gui* gui = menu::gui(engine);
  if (!gui) return false;
  set_font(skin, "Button", scale);
  set_font(skin, "Label", scale, 1.1f);
  set_font(skin, "Box", scale);
  gui->label(frac(engine, -0.1f, -0.01f, 1.2f, 0.13f), engine::text_of("bindings.title"));

  if (capturing()) {
    auto* input = engine.services.get<engine::Input>();
    if (!input || !input->capturing()) {
      // The input took a key since the last pass (or lost the wait, with no input).
      const std::optional<engine::Key> key = input ? input->take_captured_key() : std::nullopt;
      if (!key || *key == engine::Key::escape || *key == engine::Key::gamepad_back) stop_capture(engine);
      else take(engine, *key);
    }
  }
  if (capturing()) {
    draw_capture(engine, *gui, skin, scale, click);
    return false;
  }
  draw_list(engine, *gui, skin, scale, click);

  if (!message_.empty() && static_cast<float>(engine.clock.real_time()) < message_until_) {
    const engine::GuiStyle line = sized(skin, "Label", scale, 0.7f);
    // Tall enough for a script whose letters reach below the usual lines, at any text size.
    gui->label(frac(engine, 0.02f, 0.765f, 0.96f, 0.1f), message_, line);
  }

  const engine::GuiStyle bottom = sized(skin, "Button", scale, 0.85f);
  if (gui->button(frac(engine, 0.04f, 0.87f, 0.4f, 0.11f), engine::text_of("bindings.reset"), bottom)) {
    menu::play(click);
    bindings_ = ControlBindings::standard();
    keep(engine);
    say(engine, engine::text_of("bindings.reset_done"));
  }
  gui->next.back = true;
  const bool back = gui->button(frac(engine, 0.56f, 0.87f, 0.4f, 0.11f), engine::text_of("common.back"), bottom);
  if (back) menu::play(click);
  return back;
}

// The rows: the race's actions, then the menus', each with its name, two keys and two
// buttons, under the column heads; the list scrolls where the window is short.
void KeyBindingsPage::draw_list(engine::Engine& engine, engine::Gui& gui, engine::Skin& skin, float scale,
                                engine::SoundPlayer* click) {
  const engine::Rect view = frac(engine, 0.03f, 0.19f, 0.94f, 0.59f);
  const float row = std::max(gui.tap_size() + 2.0f, 0.085f * static_cast<float>(menu::screen_height(engine)));
  const float heading = 0.7f * row;
  const auto& list = ControlBindings::actions();
  const float content_height = static_cast<float>(list.size()) * row + 2.0f * heading;
  // Room for the vertical scrollbar at the right when the list is taller than the view.
  const float bar = content_height > view.height ? std::max(12.0f, 0.025f * view.width) : 0.0f;
  const float width = view.width - bar;
  const float name_w = 0.3f * width, gap = 0.01f * width;
  const float slot_w = (width - name_w - 4.0f * gap) / 4.0f;
  auto slot_x = [&](int slot) { return name_w + gap + static_cast<float>(slot) * (slot_w + gap); };

  const engine::GuiStyle head = sized(skin, "Label", scale, 0.75f);
  gui.label({view.x + slot_x(0), view.y - 0.075f * static_cast<float>(menu::screen_height(engine)),
             2.0f * slot_w + gap, 0.07f * static_cast<float>(menu::screen_height(engine))},
            engine::text_of("bindings.keyboard"), head);
  gui.label({view.x + slot_x(2), view.y - 0.075f * static_cast<float>(menu::screen_height(engine)),
             2.0f * slot_w + gap, 0.07f * static_cast<float>(menu::screen_height(engine))},
            engine::text_of("bindings.gamepad"), head);

  scroll_ = gui.begin_scroll_view(view, scroll_, {0.0f, 0.0f, width, content_height});
  engine::GuiStyle name = sized(skin, "Label", scale, 0.7f, engine::TextAnchor::middle_left);
  engine::GuiStyle section = sized(skin, "Label", scale, 0.75f, engine::TextAnchor::middle_left);
  // A little room at both ends, for the scripts whose letters reach past their advance.
  for (engine::GuiStyle* style : {&name, &section})
    style->padding.left = style->padding.right = std::max(style->padding.right, 0.02f * name_w);
  const engine::GuiStyle cell = sized(skin, "Button", scale, 0.6f);
  float y = 0.0f;
  unsigned shown = 0;
  bool first = true;
  for (const ControlBindings::Action& a : list) {
    if ((a.contexts & shown) == 0) {
      shown |= a.contexts;
      gui.label({0.0f, y, width, heading},
                engine::text_of(a.contexts & ControlBindings::race ? "bindings.race" : "bindings.menus"), section);
      y += heading;
    }
    gui.label({0.0f, y, name_w, row}, engine::text_of(a.text_key), name);
    const engine::BindingSlots& s = bindings_.slots(a.id);
    for (int slot = 0; slot < engine::binding_slots; ++slot) {
      const engine::Key k = s[static_cast<size_t>(slot)];
      gui.next.default_focus = first;
      first = false;
      if (a.id == refocus_action_ && slot == refocus_slot_) {
        gui.next.take_focus = true;
        refocus_action_ = refocus_slot_ = -1;
      }
      // Known to the focus by its place, so it stays there as the caption changes.
      const std::string place = std::string(a.name) + std::to_string(slot);
      gui.next.focus_as = place;
      if (gui.button({slot_x(slot), y + 0.06f * row, slot_w, 0.88f * row},
                     k == engine::Key::unknown ? std::string_view("-") : std::string_view(ControlBindings::key_label(k)),
                     cell)) {
        menu::play(click);
        start_capture(engine, a.id, slot);
      }
    }
    y += row;
  }
  gui.end_scroll_view();
}

// Waiting for a key: what to press, and for the finger (or the mouse) "No key" and "Cancel".
void KeyBindingsPage::draw_capture(engine::Engine& engine, engine::Gui& gui, engine::Skin& skin, float scale,
                                   engine::SoundPlayer* click) {
  const ControlBindings::Action* a = ControlBindings::find(capture_action_);
  const engine::Rect panel = frac(engine, 0.1f, 0.18f, 0.8f, 0.64f);
  const engine::Rect text = frac(engine, 0.12f, 0.2f, 0.76f, 0.38f);
  gui.box(panel, engine::text_format("bindings.capture", {a ? engine::text_of(a->text_key) : ""}), text);
  const engine::GuiStyle button = sized(skin, "Button", scale, 0.85f);
  if (gui.button(frac(engine, 0.14f, 0.63f, 0.34f, 0.13f), engine::text_of("bindings.clear"), button)) {
    menu::play(click);
    take(engine, engine::Key::unknown);
    return;
  }
  gui.next.default_focus = true;
  if (gui.button(frac(engine, 0.52f, 0.63f, 0.34f, 0.13f), engine::text_of("bindings.cancel"), button)) {
    menu::play(click);
    stop_capture(engine);
  }
}

}  // namespace quendal
