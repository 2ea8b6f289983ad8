#include "race/OrvelGUI.h"

#include "audio/RaceMusicBase.h"
#include "audio/RainSound.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/overlay/screen_text.h"
#include "engine/text/number_text.h"
#include "engine/text/texts.h"
#include "race/DrivingSteps.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "race/Timer.h"
#include "shell/GameServices.h"
#include "vehicle/car_pause.h"
#include "vehicle/engine_sound.h"

namespace quendal {

// ---------------------------------------------------------------------------------------
// When the scene starts: the clock, the music and the countdown's text.

void OrvelGUI::find_scene_parts() {
  music_ = component_of<RaceMusicBase>(world().find("AudioHandlerV"));
  timer_ = component_of<Timer>(world().find("Timer"));
  start_text_ = component_of<engine::ScreenText>(world().find("StartTimer"));
}

bool OrvelGUI::clock_running() const { return timer_ && timer_->working; }

void OrvelGUI::add_clock_penalty(float seconds) {
  if (auto* clock = timer_.get()) clock->add_penalty(seconds);
}

void OrvelGUI::TexturePos() {
  const glm::ivec2 s = race_screen_size(engine());
  const float w = static_cast<float>(s.x), h = static_cast<float>(s.y);
  hud_.lay_out(s.x, s.y, guiSkin, race_tap_size(engine()));
  E2 = 0.2f * w, F2 = 0.6f * h, G2 = 0.6f * w, H2 = 0.14f * h;
}

// ---------------------------------------------------------------------------------------
// The end of the race.

void OrvelGUI::end_race_controls() {
  stop_driving();
  if (timer_) timer_->working = false;
  if (music_ && music_->AAudio) music_->AAudio->stop();
}

void OrvelGUI::GameCompleteA() {
  if (GameComplete == 1 || GameComplete == 14) {
    end_race_controls();
    if (car_pause_) car_pause_->set_paused(true);
    if (engine_sound_) engine_sound_->disable();
    engine().clock.set_time_rate(0.0f);
    return;
  }
  if (GameComplete != 2) return;

  if (music_ && music_->DAudio && music_->DAudio->is_playing()) {
    music_->OnlyOnce = 1;
    music_->DAudio->pause();
  }
  if (ScreenShot) {
    start_routine("WAitMeCH", WAitMeCH(3.5f));
    ScreenShot = false;
  }
  end_race_controls();

  // The clock hands over the race time in the frame after it stops, and the order of the
  // two components' frame steps is not fixed: this runs again every frame, so what is
  // stored settles to the clock's final time and stays there.
  record_finish();
  record_time();
  FinalString = finish_text(YourTime, YourTimeString, BestTimeString);
  // A result the disk did not take is not passed off as kept: the box says so, with the
  // system's reason, while the store keeps it for the next save.
  auto& store = prefs(*this);
  if (!store.save())
    FinalString += "\n" + engine::text_format("race.not_saved", {engine::save_failure_reason(store.last_save_error())});
}

// ---------------------------------------------------------------------------------------
// Pause.

void OrvelGUI::PausedMe() {
  if (GameComplete != 0) return;
  toggle_pause(engine(), paused,
               {car_pause_.get(), engine_sound_.get(), music_.get(), rain_.get()});
}

// ---------------------------------------------------------------------------------------
// The HUD, every GUI pass.

void OrvelGUI::ShareV() {
  // The share component on this object answers this; without one the race stays.
  object().send_message("ShareGameNow");
}

void OrvelGUI::on_gui() {
  auto* gui = engine().services.get<engine::Gui>();
  if (gui) draw_hud(*gui);
  // Outside a pause the GUI pass sets the time rate back to 1. After a lost race the frame
  // step stops it again in every frame, and the car stays held by its pause.
  if (!paused && engine().clock.time_rate() != 1.0f) engine().clock.set_time_rate(1.0f);
}

void OrvelGUI::draw_hud(engine::Gui& gui) {
  // The boxes and buttons follow the window in the same pass when its size changes.
  TexturePos();
  gui.set_skin(guiSkin);
  hud_.draw_speed(gui, SpeedMS, speed_unit_);

  box_shown_.clear();
  const engine::Rect& panel = hud_.panel;
  if (GameComplete == 2 && WAitMe) {
    gui.label(panel, "");
    gui.box(panel, FinalString, hud_.above(F2));
    box_shown_ = FinalString;
    switch (hud_.draw_end_buttons(gui, engine::text_of("race.share_continue"))) {
      case RaceHud::EndChoice::go_on:
        click();
        engine().clock.set_time_rate(1.0f);
        prefs(*this).save();
        ShareV();
        break;
      case RaceHud::EndChoice::restart: restart_race(); break;
      case RaceHud::EndChoice::none: break;
    }
  }
  if (paused) {
    box_shown_ = engine::text_of("race.paused");
    draw_pause_box(gui);
  }
  if (GameComplete == 1 || GameComplete == 14) {
    // The box says why the race ended.
    const std::string text = game_over_text(GameComplete, DeadlyEnd);
    gui.label(panel, "");
    gui.box(panel, text, hud_.above(F2));
    box_shown_ = text;
    switch (hud_.draw_end_buttons(gui, engine::text_of("race.continue"))) {
      case RaceHud::EndChoice::go_on: back_to_level_list(); break;
      case RaceHud::EndChoice::restart: restart_race(); break;
      case RaceHud::EndChoice::none: break;
    }
  }
  draw_pause_button(gui);
  draw_road_controls(gui);
  // The countdown's big centre text ("No Lives Left") would stand beside a box: a box
  // says for itself why the race stopped.
  if (auto* text = start_text_.get()) text->enabled = box_shown_.empty();
  box_over_arrows = !box_shown_.empty();

  hud_.draw_gear(gui, engine_sound_.get());
}

}  // namespace quendal
