#include "race/OrvelGUI.h"

#include <algorithm>

#include "audio/RaceMusicBase.h"
#include "audio/RainSound.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_text.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render_settings.h"
#include "engine/text/number_text.h"
#include "menus/Rotator.h"
#include "race/DrivingSteps.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "race/Timer.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"
#include "shell/SceneNames.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_pause.h"
#include "vehicle/engine_sound.h"
#include "vehicle/standard_input.h"

namespace quendal {

vehicle::CarController* OrvelGUI::car_controller() const {
  return car_controller_.get();
}

// ---------------------------------------------------------------------------------------
// When the scene is loaded: the car and the camera rig.

void OrvelGUI::on_load() {
  SelectVehicle();
}

void OrvelGUI::SelectVehicle() {
  engine::Engine& e = engine();
  keep_screen_awake(e, true);
  if (auto* music = world().find_with_tag("MenuMusic")) world().destroy(*music);

  SelectedCar = prefs(*this).get_int("SelectedCar");
  if (CarList.empty()) {
    engine::Log::error("race", "the race has no cars to choose from");
    return;
  }
  // A car number the list does not have (a store from a newer or damaged install) drives
  // the first car rather than leaving the race without one.
  if (SelectedCar < 0 || SelectedCar >= static_cast<int>(CarList.size())) {
    engine::Log::warn("race", "no car number " + std::to_string(SelectedCar) + "; racing car 0");
    SelectedCar = 0;
  }
  // The race lifts the rig 4 m above the car's start.
  DrivenCar made = create_driven_car(world(), CarList[static_cast<size_t>(SelectedCar)], CameraRig,
                                     CarPosition, 4.0f);
  car_ = made.car;
  rig_ = made.rig;
  cameraController = made.camera;
  car_controller_ = made.controller;
  car_body_ = made.body;
  engine_sound_ = made.engine_sound;
  car_pause_ = made.pause;
}

// ---------------------------------------------------------------------------------------
// When the scene starts.

void OrvelGUI::on_start() {
  WAitMe = false;
  ScreenShot = true;
  GameComplete = 0;
  working = true;
  paused = false;
  const glm::ivec2 screen = race_screen_size(engine());
  guiSkin = use_retina(screen.x) ? guiSkinRetina : guiSkinNormal;
  OrvelSEL();
  setupGui();
}

void OrvelGUI::OrvelSEL() {
  hSliderValue = prefs(*this).get_float("Accelerometer");
  steering_.tilt = TiltSettings::from_prefs(prefs(*this));
}

void OrvelGUI::setupGui() {
  TexturePos();

  DVolume = prefs(*this).get_float("AudioV");
  DAudio = &add_one_shot_player(object(), DA, DVolume);

  music_ = component_of<RaceMusicBase>(world().find("AudioHandlerV"));
  timer_ = component_of<Timer>(world().find("Timer"));
  start_text_ = component_of<engine::ScreenText>(world().find("StartTimer"));
  if (auto* rain = world().find("LightRain")) {
    rain_ = component_of<RainSound>(rain);
    // The rain follows the camera rig.
    if (auto* follower = rain->get<Rotator>()) follower->Cam = rig_;
  }

  PositionMe();

  if (auto* settings = engine().services.get<engine::RenderSettings>()) {
    settings->fog_color = FogColor;
    settings->fog_density = FogDensity;
    settings->fog_enabled = true;
    if (!SkyMaterial.empty()) settings->set_sky_material(SkyMaterial);
    settings->ambient = AmbientLight;
  }
}

void OrvelGUI::TexturePos() {
  const glm::ivec2 s = race_screen_size(engine());
  const float w = static_cast<float>(s.x), h = static_cast<float>(s.y);
  hud_.lay_out(s.x, s.y, guiSkin, race_tap_size(engine()));
  E2 = 0.2f * w, F2 = 0.6f * h, G2 = 0.6f * w, H2 = 0.14f * h;
}

void OrvelGUI::PositionMe() {
  place_car(car_.get(), car_body_.get(), CarPosition);
}

// ---------------------------------------------------------------------------------------
// Every frame.

float OrvelGUI::frame_duration() const {
  return engine().clock.delta_time();
}

void OrvelGUI::update() {
  if (GameComplete > 0) GameCompleteA();

  engine::GameObject* car = car_.get();
  if (auto* body = car_body_.get(); body && car) SpeedMS = planar_speed(*car, *body);

  if (working) {
    steerValueV = GetSteeringInput;
    if (car)
      right_car_on_its_side(*car, SpeedMS, frame_duration(), ResetTimer, ResetTime,
                            car_controller_.get());
    SendInputA();
  } else if (SpeedMS > 1.0f) {
    throttleInput = 0.0f;
    brakeInput = 1.0f;
    hand_to_car(steerInput, throttleInput, brakeInput, handbrakeInput);
  }
}

void OrvelGUI::SendInputA() {
  throttleInput = brakeInput = forwardInput = reverseInput = 0.0f;
  auto* controller = car_controller_.get();
  const DriveInputs in = drive_inputs(engine(), dir, hSliderValue, steerValueV,
                                      controller ? controller->speed() : 0.0f, steering_);
  // The arrow scheme's arrows steer while one is held; the tilt does otherwise.
  steerInput = GetTurnInput != 0.0f ? GetTurnInput : in.steer;
  forwardInput = in.forward;
  reverseInput = in.reverse;
  throttleInput = in.throttle;
  brakeInput = in.brake;
  hand_to_car(steerInput, throttleInput, brakeInput, handbrakeInput);
}

void OrvelGUI::hand_to_car(float steering, float throttle, float brake, float handbrake) {
  if (auto* controller = car_controller_.get())
    controller->set_inputs(steering, throttle, brake, handbrake);
}

void OrvelGUI::end_race_controls() {
  working = false;
  throttleInput = 0.0f;
  brakeInput = 1.0f;
  steerValueV = 0.0f;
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
  auto& store = prefs(*this);
  const int level = store.get_int("LevelSelected");
  if (store.get_int("QuendalHighwayLevel") < level) store.set_int("QuendalHighwayLevel", level);
  const std::string scene = engine().scenes.current();
  store.set_int(scene + "Completed", 88);
  BestTime = store.has_key(scene + "ST") ? store.get_float(scene + "ST") : 200.0f;
  store.set_float(scene + "YT", YourTime);
  if (YourTime > 20.0f && YourTime < BestTime) {
    BestTime = YourTime;
    store.set_float(scene + "ST", YourTime);
    store.set_int(scene + "Bool", 10);
  }
  BestTimeString = engine::format_general(BestTime);
  FinalString = finish_text(YourTime, YourTimeString, BestTimeString);
  store.save();
}

engine::Routine OrvelGUI::WAitMeCH(float seconds) {
  co_await engine::wait(seconds);
  WAitMe = true;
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

void OrvelGUI::click() {
  if (DAudio) DAudio->play();
}

void OrvelGUI::back_to_level_list() {
  click();
  engine().clock.set_time_rate(1.0f);
  prefs(*this).save();
  engine().scenes.load(scenes::kLevelList);
}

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
  hud_.draw_speed(gui, speed_figure(SpeedMS));

  box_shown_.clear();
  const engine::Rect& panel = hud_.panel;
  if (GameComplete == 2 && WAitMe) {
    gui.label(panel, "");
    gui.box(panel, FinalString, hud_.above(F2));
    box_shown_ = FinalString;
    gui.next.default_focus = gui.next.back = true;
    if (gui.button({E2, F2, G2, H2}, "Share and Continue")) {
      click();
      engine().clock.set_time_rate(1.0f);
      prefs(*this).save();
      ShareV();
    }
  }
  if (paused) {
    box_shown_ = "\nGAME PAUSED..";
    switch (hud_.draw_pause_box(gui)) {
      case RaceHud::PauseChoice::reset: back_to_level_list(); break;
      case RaceHud::PauseChoice::resume:
        click();
        PausedMe();
        break;
      case RaceHud::PauseChoice::none: break;
    }
  }
  if (GameComplete == 1 || GameComplete == 14) {
    // The box says why the race ended.
    const std::string text = game_over_text(GameComplete, DeadlyEnd);
    gui.label(panel, "");
    gui.box(panel, text, hud_.above(F2));
    box_shown_ = text;
    gui.next.default_focus = gui.next.back = true;
    if (gui.button({E2, F2, G2, H2}, "Continue")) back_to_level_list();
  }
  if (hud_.draw_pause_button(gui, !paused && GameComplete == 0)) {
    click();
    PausedMe();
  }
  // The countdown's big centre text ("No Lives Left") would stand beside a box: a box
  // says for itself why the race stopped.
  if (auto* text = start_text_.get()) text->enabled = box_shown_.empty();
  box_over_arrows = !box_shown_.empty();

  hud_.draw_gear(gui, engine_sound_.get());
}

}  // namespace quendal
