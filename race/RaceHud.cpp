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
  reset = {0.15f * w_, 0.55f * h_, 0.31f * w_, 0.12f * h_};
  resume = {0.57f * w_, 0.55f * h_, 0.31f * w_, 0.12f * h_};
  // "II" is a round button: as tall as 0.09 h and as wide, never wider than 0.1 w, and
  // never smaller than a fingertip.
  const float side = std::max(std::min(0.1f * w_, 0.09f * h_), tap);
  pause_button = {0.01f * w_, 0.01f * h_, side, side};
  font_size_ = controller_scale(type_width(w, h));
  if (skin)
    for (const char* style : {"Button", "Box", "Label", "Window"}) skin->style(style).font_size = font_size_;
}

engine::Rect RaceHud::above(float buttons_top) const {
  return {panel.x, panel.y, panel.width, buttons_top - panel.y};
}

void RaceHud::draw_speed(engine::Gui& gui, int speed_figure) {
  speed_label_ = speed_label_text(speed_figure);
  draw_speed_label(gui, w_, h_, speed_label_);
}

void RaceHud::draw_gear(engine::Gui& gui, const vehicle::EngineSound* sound) {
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
  return choice;
}

bool RaceHud::draw_pause_button(engine::Gui& gui, bool is_back) {
  gui.next.focusable = false;
  gui.next.pause = true;
  gui.next.back = is_back;
  return gui.button(pause_button, "II");
}

}  // namespace quendal
