/*
 * Keeps two clocks in step: each working frame adds the same delta to the race time and takes it
 * off the time left, and a penalty does likewise. Running out sets outcome 14 on the controller
 * found at start. While not working, update instead passes on the rounded time every frame.
 */
#include "race/Timer.h"

#include "engine/core/engine.h"
#include "engine/overlay/screen_text.h"
#include "engine/text/number_text.h"
#include "race/ClockText.h"
#include "race/OrvelGUI.h"
#include "race/RaceRules.h"
#include "shell/GameServices.h"

namespace quendal {

void Timer::on_start() {
  if (auto* main = world().find("Main")) m_Car = {main->ref(), main->get<OrvelGUI>()};

  text_ = {object().ref(), &lay_out_clock_text(*this, fontRetina)};

  // A stored best of 95.5 gives a limit of 215.5 s; without one timerA keeps its preset value, and
  // 400 replaces only a limit of 0 or less.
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
    // Rounded from the unrounded sum, so rounding errors don't build up over frames.
    time = engine::round_hundredths_half_even(timer);
    timerA -= dt;
    if (timerA <= 0.0f && m_Car) m_Car->GameComplete = 14;
    show_remaining(timerA);
    return;
  }
  // Stopped (before the start and after the end): the race time goes to the controller.
  if (m_Car) hand_over_time(*m_Car.get(), time);
}

void Timer::add_penalty(float seconds) {
  timer += seconds;
  time = engine::round_hundredths_half_even(timer);
  timerA -= seconds;
  if (timerA <= 0.0f && m_Car) m_Car->GameComplete = 14;
  show_remaining(timerA);
}

void Timer::PausedForGood() {
  pauedTime = timerA;
  Paused = true;
  show_remaining(pauedTime);
}

void Timer::NotPaused() {
  // Needs an earlier PausedForGood: pauedTime starts at 0, which would leave no time.
  timerA = pauedTime;
  Paused = false;
}

void Timer::show_remaining(float seconds) {
  GoodTime = time_text(seconds);
  if (text_) text_->text = GoodTime;
}

}  // namespace quendal
