#include "menus/SelectControls.h"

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
  Page = 9;
  co_await engine::wait(0.1);
  send(ButtonBased, "PageA");
  send(AccelButton, "PageB");
}

float SelectControls::getScale() {
  warLabelFontSize = menu_scale(type_width(menu::screen_width(engine()), menu::screen_height(engine())));
  return warLabelFontSize;
}

bool SelectControls::click(float fx, float fy, float fw, float fh, const std::string& text, bool preferred) {
  engine::Gui& g = *menu::gui(engine());
  // The leave button ("PLAY", "Close") is what a player most likely wants, and what
  // Escape and GamepadB do.
  g.next.default_focus = g.next.back = preferred;
  if (!g.button(frac(engine(), fx, fy, fw, fh), text)) return false;
  menu::play(DAudio);
  return true;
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
  g->label(frac(engine(), -0.1f, 0.0f, 1.0f, 0.12f),
           engine::text_of(tilt ? "schemes.tilt" : "schemes.buttons"));
  if (click(0.8f, 0.0f, 0.2f, 0.12f, engine::text_of(tilt ? "schemes.close" : "schemes.play"), true)) {
    leave();  // the stored scheme stays as it was
    return;
  }
  if (click(0.32f, 0.88f, 0.35f, 0.12f, tilt ? sel : selA)) {
    prefs(*this).set_int("ControlSystem", tilt ? 2 : 0);
    sel = selA = engine::text_of("schemes.selected");
    leave();
    return;
  }
  // With two pages both arrows flip to the other one.
  bool next = click(0.73f, 0.88f, 0.27f, 0.12f, engine::text_of("schemes.next"));
  bool back = click(0.0f, 0.88f, 0.27f, 0.12f, engine::text_of("schemes.back"));
  if (next || back) {
    if (tilt)
      show_button_page();
    else
      show_tilt_page();
  }
}

}  // namespace quendal
