/*
 * Counts the tutorial's time and keeps the clock's text up to date. While `working` is set,
 * update() adds each frame's time; otherwise it hands the last total to the controller in every
 * frame, which GameCompleteA() relies on for its penalty.
 */
#include "tutorial/HowToPlayTimer.h"

#include "engine/core/engine.h"
#include "engine/overlay/screen_text.h"
#include "engine/text/number_text.h"
#include "engine/text/texts.h"
#include "race/ClockText.h"
#include "race/RaceRules.h"
#include "tutorial/HowToPlayGui.h"

namespace quendal {

void HowToPlayTimer::on_start() {
  if (auto* main = world().find("Main")) {
    Main = main->ref();
    m_Car = {Main, main->get<HowToPlayGui>()};
  }
  text_ = {object().ref(), &lay_out_clock_text(*this, fontRetina)};
  GoodTime = time_text(0.0f);  // "Time:  0:00.00", as every clock and result reads
  show();
}

void HowToPlayTimer::update() {
  if (working) {
    if (Paused) return;
    timer += engine().clock.delta_time();
    // Only `time` is rounded; `timer` keeps the full sum, so rounding errors don't build up from
    // frame to frame.
    time = engine::round_hundredths_half_even(timer);
    GoodTime = time_text(timer);
    show();
    return;
  }
  if (m_Car) hand_over_time(*m_Car.get(), time);
}

void HowToPlayTimer::add_penalty(float seconds) {
  timer += seconds;
  time = engine::round_hundredths_half_even(timer);
  GoodTime = time_text(timer);
  show();
}

void HowToPlayTimer::PausedForGood() {
  pauedTime = timer;
  Paused = true;
  GoodTime = race_time_text(time);
  show();
}

// Counting goes on from the total that PausedForGood() saved, so that call must come first:
// `pauedTime` starts at 0.
void HowToPlayTimer::NotPaused() {
  timer = pauedTime;
  Paused = false;
}

void HowToPlayTimer::show() {
  if (text_) text_->text = GoodTime;
}

}  // namespace quendal
