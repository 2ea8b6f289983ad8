#include "race/RaceHud.h"

#include <algorithm>

#include "engine/gui/gui.h"
#include "engine/gui/skin.h"
#include "engine/text/texts.h"
#include "race/DrivingSteps.h"
#include "race/RaceRules.h"
#include "shell/Layout.h"
#include "vehicle/engine_sound.h"

namespace quendal {

void RaceHud::lay_out(int w, int h, engine::Skin* skin, float tap) {
  w_ = static_cast<float>(w), h_ = static_cast<float>(h);
  panel = {0.1f * w_, 0.25f * h_, 0.8f * w_, 0.5f * h_};
  // Two rows in the pause box: "Reset" and "Continue", then "Restart" and "Back to Road".
  reset = {0.15f * w_, 0.43f * h_, 0.31f * w_, 0.12f * h_};
  resume = {0.57f * w_, 0.43f * h_, 0.31f * w_, 0.12f * h_};
  restart = {0.15f * w_, 0.58f * h_, 0.31f * w_, 0.12f * h_};
  put_back = {0.57f * w_, 0.58f * h_, 0.31f * w_, 0.12f * h_};
  // An end box: its way on, and "Restart" beside it.
  end_button = {0.12f * w_, 0.6f * h_, 0.44f * w_, 0.14f * h_};
  end_restart = {0.6f * w_, 0.6f * h_, 0.28f * w_, 0.14f * h_};
  // "II" is a round button: as tall as 0.09 h and as wide, never wider than 0.1 w, and
  // never smaller than a fingertip.
  const float side = std::max(std::min(0.1f * w_, 0.09f * h_), tap);
  pause_button = {0.01f * w_, 0.01f * h_, side, side};
  // "Back to Road" beside it, as tall and no wider than its caption needs: a button to
  // find when stuck, not one to touch by chance (it costs time), short of the clock.
  const float road_x = pause_button.x_max() + 0.01f * w_;
  road_button = {road_x, pause_button.y, std::max(tap, std::min(0.2f * w_, 0.32f * w_ - road_x)), side};
  font_size_ = controller_scale(type_width(w, h));
  if (skin)
    for (const char* style : {"Button", "Box", "Label", "Window"}) skin->style(style).font_size = font_size_;
}

engine::Rect RaceHud::above(float buttons_top) const {
  return {panel.x, panel.y, panel.width, buttons_top - panel.y};
}

void RaceHud::draw_speed(engine::Gui& gui, float speed_ms, SpeedUnit unit) {
  speed_label_ = speed_label_text(speed_figure(speed_ms, unit), unit);
  draw_speed_label(gui, w_, h_, speed_label_, unit);
}

void RaceHud::draw_gear(engine::Gui& gui, const vehicle::EngineSound* sound) {
  // Without a sound there is no gear to read, so the last text and colour stay.
  if (!sound) return;
  const int gear = sound->gear();
  gear_text_ = gear_label(gear);
  gear_color_ = gear_label_color(gear);
  draw_gear_label(gui, w_, h_, gear_text_, gear_color_);
}

RaceHud::PauseChoice RaceHud::draw_pause_box(engine::Gui& gui) {
  gui.label(panel, "");
  gui.box(panel, engine::text_of("race.paused"), above(reset.y));
  PauseChoice choice = PauseChoice::none;
  if (gui.button(reset, engine::text_of("race.reset"))) choice = PauseChoice::reset;
  gui.next.default_focus = gui.next.back = true;
  if (gui.button(resume, engine::text_of("race.continue"))) choice = PauseChoice::resume;
  if (gui.button(restart, engine::text_of("race.restart"))) choice = PauseChoice::restart;
  if (gui.button(put_back, engine::text_of("race.back_to_road"))) choice = PauseChoice::put_back;
  return choice;
}

bool RaceHud::draw_road_button(engine::Gui& gui) {
  gui.next.focusable = false;
  return gui.button(road_button, engine::text_of("race.back_to_road"));
}

RaceHud::EndChoice RaceHud::draw_end_buttons(engine::Gui& gui, std::string_view caption) {
  EndChoice choice = EndChoice::none;
  gui.next.default_focus = gui.next.back = true;
  if (gui.button(end_button, caption)) choice = EndChoice::go_on;
  if (gui.button(end_restart, engine::text_of("race.restart"))) choice = EndChoice::restart;
  return choice;
}

bool RaceHud::draw_pause_button(engine::Gui& gui) {
  gui.next.focusable = false;
  gui.next.pause = true;
  return gui.button(pause_button, "II");
}

}  // namespace quendal
