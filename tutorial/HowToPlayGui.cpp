#include "tutorial/HowToPlayGui.h"

#include <algorithm>

#include "audio/HowToPlayAudio.h"
#include "audio/RainSound.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/gui/reading_side.h"
#include "engine/input/input.h"
#include "engine/text/number_text.h"
#include "engine/text/texts.h"
#include "race/ButtonRects.h"
#include "race/ClockText.h"
#include "race/DrivingSteps.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "shell/GameServices.h"
#include "shell/SceneNames.h"
#include "shell/TimeFigure.h"
#include "tutorial/AcceleratorH.h"
#include "tutorial/HowToPlayTimer.h"
#include "tutorial/KeyHints.h"
#include "tutorial/TutorialTexts.h"
#include "vehicle/car_pause.h"
#include "vehicle/engine_sound.h"

namespace quendal {

// ---------------------------------------------------------------------------------------
// When the scene starts: the pedal, the music and the clock.

void HowToPlayGui::find_scene_parts() {
  if (auto* o = world().find("Accelerator")) {
    Main = o->ref();
    AcceleratorH = component_of<quendal::AcceleratorH>(o);
  }
  if (auto* o = world().find("AudioHandlerV")) {
    MainA = o->ref();
    AudioHandlerV = component_of<HowToPlayAudio>(o);
  }
  if (auto* o = world().find("HowToPlayTimer")) {
    MainB = o->ref();
    Timer = component_of<HowToPlayTimer>(o);
  }
}

bool HowToPlayGui::clock_running() const { return Timer && Timer->working; }

void HowToPlayGui::add_clock_penalty(float seconds) {
  if (auto* clock = Timer.get()) clock->add_penalty(seconds);
}

void HowToPlayGui::TexturePos() {
  const glm::ivec2 s = race_screen_size(engine());
  const float w = static_cast<float>(s.x), h = static_cast<float>(s.y);
  hud_.lay_out(s.x, s.y, guiSkin, race_tap_size(engine()));
  E1 = 0.31f * w, Q1 = 0.62f * h, G1 = 0.31f * w, H1 = 0.12f * h;
  Z1 = 0.7f * w, G2 = 0.17f * w;
  I2 = 0.2f * w, J2 = 0.6f * h, K2 = 0.6f * w, L2 = 0.14f * h;
}

// ---------------------------------------------------------------------------------------
// The finish.

void HowToPlayGui::end_controls() {
  if (ScreenShot) {
    start_routine("WAitMeCH", WAitMeCH(3.5f));
    ScreenShot = false;
  }
  stop_driving();
  if (AudioHandlerV && AudioHandlerV->AAudio) AudioHandlerV->AAudio->stop();
  if (Timer) Timer->working = false;
}

void HowToPlayGui::store_result(const char* heading) {
  record_time();
  FinalString = tutorial_text::result_text(heading, YourTime, YourTimeString, BestTimeString);
  prefs(*this).save();
}

void HowToPlayGui::GameCompleteA() {
  if (GameComplete != 2 && GameComplete != 4) return;
  const bool missed = GameComplete == 4;

  HowToPlayAudio* music = AudioHandlerV.get();
  if (music && music->DAudio && music->DAudio->is_playing()) {
    music->OnlyOnce = 1;
    music->DAudio->pause();
  } else if (missed && music && music->AAudio) {
    music->AAudio->pause();
  }
  end_controls();

  record_finish();

  // The clock publishes its time in every frame once stopped and this runs again in
  // every frame, so the penalty is added to a fresh time each run: once, however many
  // frames pass.
  if (missed) {
    YourTime += 20.0f;
    YourTimeString = engine::text_format("tutorial.time", {time_figure(YourTime)});
  }
  store_result(missed ? tutorial_text::kMissed : tutorial_text::kCompleted);
}

// Leaving the pages: the clock first, the pedal a moment later, in game time.
engine::Routine HowToPlayGui::StartRace() {
  click();
  co_await engine::wait(0.05f);
  if (Timer) Timer->working = true;
  co_await engine::wait(0.2f);
  if (AcceleratorH) AcceleratorH->working = true;
}

// ---------------------------------------------------------------------------------------
// Pause.

void HowToPlayGui::PausedMe() {
  if (GameComplete != 0) return;
  toggle_pause(engine(), paused,
               {car_pause_.get(), engine_sound_.get(), AudioHandlerV.get(), rain_.get()});
}

// ---------------------------------------------------------------------------------------
// The GUI pass.

void HowToPlayGui::skip_to_start() {
  StartA = StartB = StartC = StartE = StartF = false;
  StartCount = 17;
  start_routine("StartRace", StartRace());
}

void HowToPlayGui::MissedGate() {
  if (GameComplete == 0) missed_gate_until_ = engine().clock.time() + 3.0f;
}

bool HowToPlayGui::missed_gate_shown() const {
  return GameComplete == 0 && engine().clock.time() < missed_gate_until_;
}

// On a desktop (no accelerometer) each page also names the keys and the gamepad's controls,
// in a strip under the page; the page's own text stays as it is for phones.
void HowToPlayGui::draw_desktop_hint(engine::Gui& gui, const char* page) {
  auto* input = engine().services.get<engine::Input>();
  if (!input || input->has_accelerometer()) return;
  // Two short lines, so they keep a size close to the page's on a small or square screen,
  // with the keys the player has; made again only when the page, the keys or the
  // language change.
  if (page != hint_page_ || engine::texts().generation() != hint_generation_ || !(input->bindings() == hint_bindings_)) {
    hint_page_ = page;
    hint_generation_ = engine::texts().generation();
    hint_bindings_ = input->bindings();
    hint_ = tutorial_text::key_hint(page, hint_bindings_);
  }
  const std::string& hint = hint_;
  const glm::ivec2 s = race_screen_size(engine());
  const float w = static_cast<float>(s.x), h = static_cast<float>(s.y);
  // The strip fills the room between the page and the speed label, with a thin margin
  // (the box's own fixed padding would leave two lines a sliver of it), and its type is
  // a little smaller than the page's, shrunk further only where the strip is too small.
  // Between the pedals, which reach up beside it on a square or small screen.
  const float tap = race_tap_size(engine());
  const ButtonRect brake = brake_rect(s.x, s.y, tap), pedal = accelerator_rect(s.x, s.y, tap);
  const float left = std::max(0.1f * w, brake.x + brake.width + 0.01f * w);
  const float right = std::min(0.9f * w, pedal.x - 0.01f * w);
  const engine::Rect strip{left, 0.755f * h, right - left, 0.14f * h};
  const engine::GuiStyle* box = gui.skin().find("Box");
  engine::GuiStyle style = box ? *box : engine::GuiStyle{};
  const float across = 0.02f * strip.width, down = 0.06f * strip.height;
  style.padding = {across, across, down, down};
  style.alignment = engine::TextAnchor::middle_center;
  style.font_size = std::max(1, static_cast<int>(0.8f * static_cast<float>(hud_.font_size())));
  gui.box(strip, hint, style);
  boxes_shown_.emplace_back(hint);
}

void HowToPlayGui::draw_pages(engine::Gui& gui) {
  // Only the page showing when the pass began is drawn, so one press turns one page.
  const char* key = StartA   ? tutorial_text::kPageA
                     : StartB ? tutorial_text::kPageB
                     : StartC ? tutorial_text::kPageC
                     : StartE ? tutorial_text::kPageE
                     : StartF ? tutorial_text::kPageF
                              : nullptr;
  if (!key) return;
  const std::string& text = engine::text_of(key);
  const engine::Rect& panel = hud_.panel;
  gui.label(panel, "");
  if (StartF) {
    // The last page says what the drive asks for, as the result holds to it: every gate
    // in turn, or 20 s more on the time.
    const engine::Rect above = hud_.above(Q1);
    gui.box(panel, text, {above.x, above.y, above.width, above.height * 0.72f});
    const std::string& rule = engine::text_of("tutorial.gates_rule");
    const engine::GuiStyle* box = gui.skin().find("Box");
    engine::GuiStyle line = box ? *box : engine::GuiStyle{};
    line.normal.background_top = line.normal.background_bottom = glm::vec4(0.0f);
    line.normal.border_color = glm::vec4(0.0f);
    line.font_size = std::max(1, static_cast<int>(0.75f * static_cast<float>(hud_.font_size())));
    line.alignment = engine::TextAnchor::middle_center;
    line.word_wrap = true;
    line.padding = {0.03f * above.width, 0.03f * above.width, 0.0f, 0.0f};  // the box's own padding left it a sliver
    gui.label({above.x, above.y + above.height * 0.7f, above.width, above.height * 0.3f}, rule, line);
    boxes_shown_.emplace_back(rule);
  } else {
    gui.box(panel, text, hud_.above(Q1));  // the text keeps above the buttons
  }
  boxes_shown_.emplace_back(text);
  draw_desktop_hint(gui, key);
  // "Next >>" and "Skip" change sides with the reading direction.
  const float width = static_cast<float>(race_screen_size(engine()).x);
  const engine::Rect next = engine::reading_side({E1, Q1, G1, H1}, width);
  const engine::Rect skip = engine::reading_side({Z1, Q1, G2, H1}, width);
  // While the pause box shows, only its buttons act: the page's lie beneath it.
  gui.interactive = !paused;

  if (StartF) {
    gui.next.default_focus = true;
    if (gui.button(next, engine::text_of("tutorial.close"))) {
      StartCount += 5;
      StartF = false;
      start_routine("StartRace", StartRace());
    }
    gui.interactive = true;
    return;
  }
  gui.next.default_focus = true;
  if (gui.button(next, engine::text_of("tutorial.next"))) {
    if (StartA) {
      StartCount = 1;
      StartA = false;
      click();
      StartB = true;
    } else if (StartB) {
      StartCount += 2;
      StartB = false;
      click();
      StartC = true;
    } else if (StartC) {
      StartCount += 3;
      StartC = false;
      click();
      StartE = true;
    } else {
      StartCount += 4;
      StartE = false;
      click();
      StartF = true;
    }
    gui.interactive = true;
    return;
  }
  if (gui.button(skip, engine::text_of("tutorial.skip"))) {
    if (StartB) {
      // Skipping the steering page starts at once.
      StartA = StartB = StartC = StartE = StartF = false;
      StartCount = 17;
      if (Timer) Timer->working = true;
      if (AcceleratorH) AcceleratorH->working = true;
      click();
    } else {
      skip_to_start();
    }
  }
  gui.interactive = true;
}

void HowToPlayGui::on_gui() {
  auto* gui = engine().services.get<engine::Gui>();
  if (!gui) return;
  // The pages, boxes and buttons follow the window in the same pass when its size changes.
  TexturePos();
  gui->set_skin(guiSkin);
  hud_.draw_speed(*gui, SpeedMS, speed_unit_);
  const glm::ivec2 s = race_screen_size(engine());
  const float w = static_cast<float>(s.x), h = static_cast<float>(s.y);

  boxes_shown_.clear();
  const bool page = StartA || StartB || StartC || StartE || StartF;
  draw_pages(*gui);
  if (missed_gate_shown() && !paused) {
    // Under the clock, whose type grows with the width up to a 7:3 screen (at 2560 x 1080
    // its plate reached 0.17 h and met the note's text), and below the clock's band, which
    // a larger text size makes taller.
    const float top = std::max(0.185f * h, clock_band_bottom(h, gui->text_scale()) + 0.005f * h);
    gui->box({0.2f * w, top, 0.6f * w, 0.14f * h}, engine::text_of(kMissedGateText));
    boxes_shown_.emplace_back(engine::text_of(kMissedGateText));
  }

  const engine::Rect& panel = hud_.panel;
  if ((GameComplete == 2 || GameComplete == 4) && WAitMe) {
    gui->label(panel, "");
    gui->box(panel, FinalString, hud_.above(J2));
    boxes_shown_.push_back(FinalString);
    switch (hud_.draw_end_buttons(*gui, engine::text_of("tutorial.next_level"))) {
      case RaceHud::EndChoice::go_on: back_to_level_list(); break;
      case RaceHud::EndChoice::restart: restart_race(); break;
      case RaceHud::EndChoice::none: break;
    }
  }
  if (paused) {
    boxes_shown_.emplace_back(engine::text_of("race.paused"));
    draw_pause_box(*gui);
  }
  draw_pause_button(*gui);
  draw_road_controls(*gui);
  hud_.draw_gear(*gui, engine_sound_.get());
  // The page, the result and the pause box lie over the arrows (the missed-gate note
  // stands at the top).
  box_over_arrows = page || paused || ((GameComplete == 2 || GameComplete == 4) && WAitMe);

  if (!paused && engine().clock.time_rate() != 1.0f) engine().clock.set_time_rate(1.0f);
}

}  // namespace quendal
