#include "race/Starting.h"

#include <cmath>

#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/overlay/screen_text.h"
#include "engine/render/render_settings.h"
#include "engine/text/number_text.h"
#include "engine/text/texts.h"
#include "race/Accelerator.h"
#include "race/ClockText.h"
#include "race/OrvelGUI.h"
#include "race/RaceScreen.h"
#include "race/DrivingSteps.h"
#include "race/Timer.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"

namespace quendal {

void Starting::on_load() { timer = engine().clock.time() + 5.5f; }

void Starting::on_start() {
  if (!SkyV.empty())
    if (auto* settings = engine().services.get<engine::RenderSettings>())
      settings->set_sky_material(SkyV);
  Life = 3;
  if (auto* o = world().find("Main")) m_Car = {o->ref(), o->get<OrvelGUI>()};
  if (auto* o = world().find("Accelerator")) m_Accelerator = {o->ref(), o->get<Accelerator>()};
  if (auto* o = world().find("Timer")) m_Timer = {o->ref(), o->get<Timer>()};
  StartBool = true;
  started_ = false;
  if (GoSound) go_player_ = &add_one_shot_player(object(), GoSound, prefs(*this).get_float("AudioV"));

  auto* t = object().get<engine::ScreenText>();
  if (!t) t = &object().add<engine::ScreenText>();
  text_ = {object().ref(), t};
  t->font = fontRetina;
  t->anchor = engine::TextAnchor::lower_center;
  // Laid out again whenever the window changes size.
  const engine::Engine* e = &engine();
  t->layout = [e](engine::ScreenText& text, glm::ivec2 screen) {
    text.pixel_offset = {static_cast<float>(screen.x) * 0.5f, percent_y(screen.y, 54.6875f)};
    text.font_size = screen_text_font_size(type_width(screen.x, screen.y), 120.0f);
    // A larger text size grows it up to the ghost's gap line under the clock.
    const auto* gui = e->services.get<engine::Gui>();
    const float scale = gui ? gui->text_scale() : 1.0f;
    const float h = static_cast<float>(screen.y);
    const float gap_bottom = clock_band_bottom(h, scale) + 0.075f * h * scale;
    text.room = {0.0f, h - gap_bottom - text.pixel_offset.y};
  };
  t->lay_out(race_screen_size(engine()));
}

void Starting::update() {
  if (!StartBool) return;
  const float now = engine().clock.time();
  // The first step takes off the whole game time, which with the 5.5 s set at load
  // leaves 5.5 s minus the time since the scene was loaded.
  timer -= now - startTime;
  timeA = std::floor(timer);
  good = engine::format_general(timeA);
  if (timer > 1.0f) {
    show(good);
  } else {
    // Not alternatives: every step whose condition holds is taken, in this order.
    if (timer >= 0.5f) show(engine::text_of("race.go"));
    // The race starts with the "GO" it shows: the car answers from then on, and the
    // clock counts from the same moment, so the wait helps nobody's time.
    start_race();
    if (timer <= 0.29f) show("");
    if (timer <= 0.0f) {
      show("");
      StartBool = false;
    }
  }
  startTime = now;
}

void Starting::start_race() {
  if (started_) return;
  started_ = true;
  if (m_Timer) m_Timer->working = true;
  if (m_Accelerator) m_Accelerator->working = true;
  if (go_player_) go_player_->play();
}

void Starting::LifeLost() { start_routine("LifeLostOK", LifeLostOK()); }

void Starting::CarDead() {
  // The race is over whatever lives are left: no life is counted down any more, and the
  // game-over box says the car went off the course.
  stop_routine("LifeLostOK");
  if (m_Car && m_Car->GameComplete == 0) m_Car->DeadlyEnd = true;
  end_without_lives();
  show("");
}

engine::Routine Starting::LifeLostOK() {
  show(engine::text_format("race.lives_left", {std::to_string(Life)}));
  co_await engine::wait(1.5);
  Life -= 1;
  show(engine::text_format("race.lives_left", {std::to_string(Life)}));
  if (Life > 0) {
    co_await engine::wait(2.0);
    show("");
  } else {
    end_without_lives();
    show(engine::text_of("race.no_lives"));
  }
}

void Starting::end_without_lives() {
  if (m_Car && m_Car->GameComplete != 2) m_Car->GameComplete = 1;
}

void Starting::show(const std::string& text) {
  shown_ = text;
  if (text_) text_->text = text;
}

}  // namespace quendal
