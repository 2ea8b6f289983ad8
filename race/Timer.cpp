#include "race/Timer.h"

#include "engine/core/engine.h"
#include "engine/overlay/screen_text.h"
#include "engine/text/number_text.h"
#include "race/OrvelGUI.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"

namespace quendal {

void Timer::on_start() {
  if (auto* main = world().find("Main")) m_Car = {main->ref(), main->get<OrvelGUI>()};

  auto* t = object().get<engine::ScreenText>();
  if (!t) t = &object().add<engine::ScreenText>();
  text_ = {object().ref(), t};
  const glm::ivec2 screen = race_screen_size(engine());
  t->font = fontRetina;
  t->font_size = screen_text_font_size(screen.x, 48.0f);
  t->color = {1.0f, 1.0f, 1.0f, 0.5f};
  t->anchor = engine::TextAnchor::upper_left;  // the offset is near the top edge
  t->pixel_offset = {percent_x(screen.x, 33.723957f), percent_y(screen.y, 95.703125f)};

  const std::string best_key = engine().scenes.current() + "ST";
  auto& store = prefs(*this);
  if (store.has_key(best_key)) timerA = store.get_float(best_key) + 120.0f;
  if (timerA <= 0.0f) timerA = 400.0f;
  show_remaining(timerA);
}

void Timer::update() {
  if (working && Paused) return;
  if (working) {
    const float dt = engine().clock.delta_time();
    timer += dt;
    time = engine::round_hundredths_half_even(timer);
    timerA -= dt;
    if (timerA <= 0.0f && m_Car) m_Car->GameComplete = 14;
    show_remaining(timerA);
    return;
  }
  // Stopped (before the start and after the end): the race time goes to the controller.
  if (m_Car) {
    m_Car->YourTime = time;
    m_Car->YourTimeString = race_time_text(time);
  }
}

void Timer::PausedForGood() {
  pauedTime = timerA;
  Paused = true;
  show_remaining(pauedTime);
}

void Timer::NotPaused() {
  timerA = pauedTime;
  Paused = false;
}

void Timer::show_remaining(float seconds) {
  GoodTime = time_text(seconds);
  if (text_) text_->text = GoodTime;
}

}  // namespace quendal
