#include "menus/SelectControls.h"

#include <algorithm>

#include "menus/MenuScreen.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"
#include "shell/SceneNames.h"
#include "engine/text/texts.h"

namespace quendal {

using menu::frac;
using menu::set_font;

namespace {
void send(const engine::ObjectRef& target, const char* message) {
  if (engine::GameObject* o = target.get()) o->send_message(message);
}
}  // namespace

void SelectControls::on_start() { start_routine("StartUp", StartUp()); }

engine::Routine SelectControls::StartUp() {
  engine().clock.set_time_rate(1.0f);
  Guisk = choose_by_width(menu::screen_width(engine()), GuiskNormal, GuiskRetina);
  DAudio = &menu::add_click_player(object(), D, DVolume);
  // The page of the scheme stored now, so what the screen shows is what "PLAY" keeps
  // (it opened on the button page while tilt was stored).
  Page = prefs(*this).get_int("ControlSystem") == 0 ? 9 : 8;
  co_await engine::wait(0.1);
  send(ButtonBased, Page == 9 ? "PageA" : "PageB");
  send(AccelButton, Page == 9 ? "PageB" : "PageA");
}

float SelectControls::getScale() {
  warLabelFontSize = menu_scale(type_width(menu::screen_width(engine()), menu::screen_height(engine())));
  return warLabelFontSize;
}

bool SelectControls::click(const engine::Rect& r, const std::string& text, const std::string& says, bool preferred) {
  engine::Gui& g = *menu::gui(engine());
  // The leave button ("PLAY", "Close") is what a player most likely wants, and what
  // Escape and GamepadB do.
  g.next.default_focus = g.next.back = preferred;
  // The caption in the button's upper part, and under it, smaller, what the button does.
  const bool pressed = g.button(r, text, {r.x, r.y, r.width, r.height * 0.62f}, "Button");
  const engine::GuiStyle* button = Guisk->find("Button");
  engine::GuiStyle line = button ? *button : engine::GuiStyle{};
  line.font_size = std::max(1, static_cast<int>(0.55f * static_cast<float>(line.font_size)));
  line.normal.background_top = line.normal.background_bottom = glm::vec4(0.0f);
  line.normal.border_color = glm::vec4(0.0f);
  line.drop_shadow = line.highlight = glm::vec4(0.0f);
  line.padding = {0.04f * r.width, 0.04f * r.width, 0.0f, 0.06f * r.height};
  line.alignment = engine::TextAnchor::middle_center;
  g.label({r.x, r.y + r.height * 0.55f, r.width, r.height * 0.45f}, says, line);
  if (!pressed) return false;
  menu::play(DAudio);
  return true;
}

// Between the caption and the picture: which scheme is stored now, and what keys and pads
// do with either.
void SelectControls::draw_info(bool tilt) {
  engine::Gui& g = *menu::gui(engine());
  const std::string name = engine::text_of(tilt ? "schemes.tilt_name" : "schemes.buttons_name");
  const bool chosen = (prefs(*this).get_int("ControlSystem") == 0) != tilt;
  const engine::GuiStyle* box = Guisk->find("Box");
  engine::GuiStyle info = box ? *box : engine::GuiStyle{};
  info.font_size = style_font_size(getScale(), 0.62f);
  info.alignment = engine::TextAnchor::middle_center;
  info.word_wrap = true;
  g.box(frac(engine(), 0.04f, 0.125f, 0.92f, 0.12f),
        engine::text_format(chosen ? "schemes.chosen" : "schemes.not_chosen", {name}) + "\n" +
            engine::text_of("schemes.keys_and_pads"),
        info);
}

void SelectControls::show_button_page() {
  send(ButtonBased, "PageA");
  send(AccelButton, "PageB");
  Page = 9;
}

void SelectControls::show_tilt_page() {
  send(ButtonBased, "PageB");
  send(AccelButton, "PageA");
  Page = 8;
}

void SelectControls::leave() {
  auto& store = prefs(*this);
  // Written on every way out, whether or not a scheme was picked. The save also covers a
  // ControlSystem value set just before, and comes ahead of the scene load.
  store.set_int("ControllingD", 88);
  store.save();
  engine().scenes.load(LeaveTo);
}

void SelectControls::on_gui() {
  engine::Gui* g = menu::gui(engine());
  if (!g || !Guisk) return;
  g->set_skin(Guisk);
  float s = getScale();
  set_font(*Guisk, "Button", s);
  set_font(*Guisk, "Label", s);
  set_font(*Guisk, "Box", s, 1.2f);
  set_font(*Guisk, "Window", s);
  set_font(*Guisk, "musicSlider", s);

  bool tilt = Page == 8;
  if (!tilt && Page != 9) return;
  // The title's text keeps clear of the leave button (from 0.8 of the width) about its
  // centre.
  g->label(frac(engine(), -0.1f, 0.0f, 1.0f, 0.12f), engine::text_of(tilt ? "schemes.tilt" : "schemes.buttons"),
           frac(engine(), 0.01f, 0.0f, 0.78f, 0.12f));
  // What each button does, under its caption: the leave button races with the scheme
  // stored (or, from the options, goes back to the menu), the choose button takes this
  // page's scheme, and both arrows show the other one.
  const std::string stored = engine::text_of(prefs(*this).get_int("ControlSystem") == 0 ? "schemes.buttons_name"
                                                                                          : "schemes.tilt_name");
  const std::string leave_says = LeaveTo == scenes::kLoading ? engine::text_format("schemes.race_with", {stored})
                                                              : engine::text_of("schemes.to_menu");
  if (click(frac(engine(), 0.8f, 0.0f, 0.2f, 0.12f), engine::text_of(tilt ? "schemes.close" : "schemes.play"), leave_says, true)) {
    leave();  // the stored scheme stays as it was
    return;
  }
  draw_info(tilt);
  if (click(frac(engine(), 0.32f, 0.88f, 0.35f, 0.12f), tilt ? sel : selA, engine::text_of("schemes.choose_this"))) {
    prefs(*this).set_int("ControlSystem", tilt ? 2 : 0);
    sel = selA = engine::text_of("schemes.selected");
    leave();
    return;
  }
  // With two pages both arrows flip to the other one.
  const std::string other = engine::text_format(
      "schemes.see", {engine::text_of(tilt ? "schemes.buttons_name" : "schemes.tilt_name")});
  // "Next>>" on the side a reader goes on to, "<<Back" on the other.
  bool next = click(menu::reading_frac(engine(), 0.73f, 0.88f, 0.27f, 0.12f), engine::text_of("schemes.next"), other);
  bool back = click(menu::reading_frac(engine(), 0.0f, 0.88f, 0.27f, 0.12f), engine::text_of("schemes.back"), other);
  if (next || back) {
    if (tilt)
      show_button_page();
    else
      show_tilt_page();
  }
}

}  // namespace quendal
