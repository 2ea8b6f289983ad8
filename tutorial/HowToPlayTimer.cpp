#include "tutorial/HowToPlayTimer.h"

#include "engine/core/engine.h"
#include "engine/overlay/screen_text.h"
#include "engine/text/number_text.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "shell/Layout.h"
#include "tutorial/HowToPlayGui.h"

namespace quendal {

void HowToPlayTimer::on_start() {
  if (auto* main = world().find("Main")) {
    Main = main->ref();
    m_Car = {Main, main->get<HowToPlayGui>()};
  }
  auto* t = object().get<engine::ScreenText>();
  if (!t) t = &object().add<engine::ScreenText>();
  text_ = {object().ref(), t};
  const glm::ivec2 screen = race_screen_size(engine());
  t->font = fontRetina;
  t->font_size = screen_text_font_size(screen.x, 48.0f);
  t->color = {1.0f, 1.0f, 1.0f, 0.5f};
  t->anchor = engine::TextAnchor::upper_left;  // the offset lies near the top edge
  t->pixel_offset = {percent_x(screen.x, 33.723957f), percent_y(screen.y, 95.703125f)};
  GoodTime = "Time:  0:0.00";
  show();
}

void HowToPlayTimer::update() {
  if (working) {
    if (Paused) return;
    timer += engine().clock.delta_time();
    time = engine::round_hundredths_half_even(timer);
    GoodTime = time_text(timer);
    show();
    return;
  }
  if (m_Car) {
    m_Car->YourTime = time;
    m_Car->YourTimeString = race_time_text(time);
  }
}

void HowToPlayTimer::PausedForGood() {
  pauedTime = timer;
  Paused = true;
  GoodTime = race_time_text(time);
  show();
}

void HowToPlayTimer::NotPaused() {
  timer = pauedTime;
  Paused = false;
}

void HowToPlayTimer::show() {
  if (text_) text_->text = GoodTime;
}

}  // namespace quendal
