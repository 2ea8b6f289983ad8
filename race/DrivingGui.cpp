#include "race/DrivingGui.h"

#include <algorithm>

#include "audio/RainSound.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/render/render_settings.h"
#include "engine/text/number_text.h"
#include "engine/text/texts.h"
#include "menus/Rotator.h"
#include "race/DrivingSteps.h"
#include "race/RaceScreen.h"
#include "race/level/CourseLine.h"
#include "shell/AccessSettings.h"
#include "shell/ControlBindings.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"
#include "shell/OwnBest.h"
#include "shell/SceneNames.h"
#include "shell/TimeFigure.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_controller.h"

namespace quendal {

vehicle::CarController* DrivingGui::car_controller() const {
  return car_controller_.get();
}

// ---------------------------------------------------------------------------------------
// When the scene is loaded: the car and the camera rig.

void DrivingGui::on_load() {
  SelectVehicle();
}

void DrivingGui::SelectVehicle() {
  keep_screen_awake(engine(), true);
  if (auto* music = world().find_with_tag("MenuMusic")) world().destroy(*music);

  SelectedCar = prefs(*this).get_int("SelectedCar");
  if (CarList.empty()) {
    engine::Log::error(area_, std::string("the ") + area_ + " has no cars to choose from");
    return;
  }
  // A car number the list does not have (a store from a newer or damaged install) drives
  // the first car rather than leaving the scene without one.
  if (SelectedCar < 0 || SelectedCar >= static_cast<int>(CarList.size())) {
    engine::Log::warn(area_, "no car number " + std::to_string(SelectedCar) + "; " + driving_ +
                                 " car 0");
    SelectedCar = 0;
  }
  DrivenCar made = create_driven_car(world(), CarList[static_cast<size_t>(SelectedCar)], CameraRig,
                                     CarPosition, rig_lift_);
  car_ = made.car;
  rig_ = made.rig;
  cameraController = made.camera;
  // Reduced motion: a level, steady hood view (the lean with the tilt is off too).
  if (cameraController) cameraController->steady = AccessSettings::from_prefs(prefs(*this)).reduced_motion;
  car_controller_ = made.controller;
  car_body_ = made.body;
  engine_sound_ = made.engine_sound;
  car_pause_ = made.pause;
}

// ---------------------------------------------------------------------------------------
// When the scene starts.

void DrivingGui::on_start() {
  ControlBindings::apply(engine());  // the player's keys, as stored
  WAitMe = false;
  ScreenShot = true;
  GameComplete = 0;
  working = true;
  paused = false;
  const glm::ivec2 screen = race_screen_size(engine());
  guiSkin = use_retina(screen.x) ? guiSkinRetina : guiSkinNormal;
  OrvelSEL();
  setupGui();
  // The level list selects this level again when the player comes back to it.
  if (const int level = scenes::level_of(engine().scenes.current()))
    prefs(*this).set_int(scenes::kLevelPlayedKey, level);
}

void DrivingGui::OrvelSEL() {
  hSliderValue = prefs(*this).get_float("Accelerometer");
  speed_unit_ = quendal::speed_unit(prefs(*this));
  steering_.tilt = TiltSettings::from_prefs(prefs(*this));
  const AccessSettings one_hand = AccessSettings::from_prefs(prefs(*this));
  auto_accelerate_ = one_hand.auto_accelerate;
  steering_help_ = one_hand.steering_assist && CourseLine && !CourseLine->empty();
}

void DrivingGui::setupGui() {
  TexturePos();

  DVolume = prefs(*this).get_float("AudioV");
  DAudio = &add_one_shot_player(object(), DA, DVolume);

  find_scene_parts();
  if (auto* rain = world().find("LightRain")) {
    rain_ = component_of<RainSound>(rain);
    // The rain follows the camera rig.
    if (auto* follower = rain->get<Rotator>()) follower->Cam = rig_;
  }

  // Needs the car and body handles that SelectVehicle filled when the scene was loaded.
  PositionMe();

  if (auto* settings = engine().services.get<engine::RenderSettings>()) {
    settings->fog_color = FogColor;
    settings->fog_density = FogDensity;
    settings->fog_enabled = true;
    // An empty SkyMaterial leaves the current sky setting untouched, while fog and ambient light
    // are set regardless.
    if (!SkyMaterial.empty()) settings->set_sky_material(SkyMaterial);
    settings->ambient = AmbientLight;
  }
}

void DrivingGui::PositionMe() {
  place_car(car_.get(), car_body_.get(), CarPosition);
  assist_.reset();
  easing_.reset();
}

bool DrivingGui::PutBackOnRoad() {
  if (GameComplete != 0 || paused || !working || !clock_running() || !car_.get()) return false;
  place_car(car_.get(), car_body_.get(), trail_.put_back_place(CarPosition));
  assist_.reset();
  easing_.reset();
  add_clock_penalty(kPutBackSeconds);
  put_back_note_until_ = engine().clock.time() + 2.5f;
  engine::Log::info(area_, "the car was put back on the road");
  return true;
}

bool DrivingGui::put_back_note_shown() const {
  return GameComplete == 0 && engine().clock.time() < put_back_note_until_;
}

// ---------------------------------------------------------------------------------------
// Every frame.

void DrivingGui::on_app_pause(bool to_background) {
  if (to_background && !paused && GameComplete == 0) PausedMe();
}

void DrivingGui::update() {
  if (GameComplete > 0) GameCompleteA();

  engine::GameObject* car = car_.get();
  if (auto* body = car_body_.get(); body && car) SpeedMS = planar_speed(*car, *body);

  if (working && GameComplete == 0) {
    auto* controller = car_controller_.get();
    if (car && controller) trail_.update(*car, *controller, engine().clock.time());
    // The keys of "Back to Road" (R and the gamepad's Back unless the player moved it)
    // put the car back on the road (the finger has its button); those of "Restart", when
    // the player gave it some, start the race again.
    if (const auto* input = engine().services.get<engine::Input>()) {
      if (input->action_pressed(ControlBindings::kBackToRoad)) PutBackOnRoad();
      if (input->action_pressed(ControlBindings::kRestart) && !paused) {
        restart_race();
        return;
      }
    }
  }

  if (working) {
    steerValueV = GetSteeringInput;
    if (car)
      right_car_on_its_side(*car, SpeedMS, engine().clock.delta_time(), ResetTimer, ResetTime,
                            car_controller_.get());
    SendInputA();
  } else if (SpeedMS > 1.0f) {
    throttleInput = 0.0f;
    brakeInput = 1.0f;
    hand_to_car(steerInput, throttleInput, brakeInput, handbrakeInput);
  }
}

void DrivingGui::SendInputA() {
  throttleInput = brakeInput = forwardInput = reverseInput = 0.0f;
  auto* controller = car_controller_.get();
  const float speed = controller ? controller->speed() : 0.0f;
  // Accelerating by itself: full throttle from "GO" unless the brake is held, which
  // brakes, and from a standstill reverses, as always. With the steering help driving
  // the line, the untouched pedal eases off for the bends instead; the accelerator
  // pressed is full throttle, as asked.
  float pedal = steerValueV;
  if (auto_accelerate_ && clock_running() && steerValueV >= 0.0f) {
    pedal = 1.0f;
    if (eases_for_bends() && steerValueV == 0.0f && controller && car_.get())
      pedal = easing_.pedal(*CourseLine, car_.get()->transform().position(), speed);
  }
  const DriveInputs in = drive_inputs(engine(), dir, hSliderValue, pedal, speed, steering_);
  // The arrow scheme's arrows steer while one is held; the tilt does otherwise.
  steerInput = GetTurnInput != 0.0f ? GetTurnInput : in.steer;
  if (steering_help_ && controller && car_.get()) {
    const auto& t = car_.get()->transform();
    SteeringAssist::Car state{t.position(), t.forward(), speed, controller->max_steer_angle(speed),
                              controller->spec().wheelbase};
    steerInput = assist_.steer(*CourseLine, state, steerInput);
  }
  forwardInput = in.forward;
  reverseInput = in.reverse;
  throttleInput = in.throttle;
  brakeInput = in.brake;
  hand_to_car(steerInput, throttleInput, brakeInput, handbrakeInput);
}

void DrivingGui::hand_to_car(float steering, float throttle, float brake, float handbrake) {
  if (auto* controller = car_controller_.get())
    controller->set_inputs(steering, throttle, brake, handbrake);
}

// Only sets fields: the brake reaches the car through the branch in update that runs once working
// is false.
void DrivingGui::stop_driving() {
  working = false;
  throttleInput = 0.0f;
  brakeInput = 1.0f;
  steerValueV = 0.0f;
}

// Raises WAitMe after the wait without holding up the frames in between; on_start lowers it again.
engine::Routine DrivingGui::WAitMeCH(float seconds) {
  co_await engine::wait(seconds);
  WAitMe = true;
}

// Must run before record_time, because it loads the BestTime that method compares against. The
// stored highway level only rises: finishing level 3 when 7 is stored leaves 7. With no best time
// stored, 200 stands in, so a first time of 150 becomes the best and 210 does not.
void DrivingGui::record_finish() {
  auto& store = prefs(*this);
  const int level = store.get_int("LevelSelected");
  if (store.get_int("QuendalHighwayLevel") < level) store.set_int("QuendalHighwayLevel", level);
  const std::string scene = engine().scenes.current();
  store.set_int(scene + "Completed", 88);
  BestTime = store.has_key(scene + "ST") ? store.get_float(scene + "ST") : 200.0f;
}

void DrivingGui::record_time() {
  auto& store = prefs(*this);
  const std::string scene = engine().scenes.current();
  store.set_float(scene + "YT", YourTime);
  // The player's own best, apart from the best time the level's limit counts from (which
  // starts as the designed time, and which a finish of 20 s or less never lowers); a
  // finish with the steering help is kept as such.
  record_own_best(store, scene, YourTime, steering_help_);
  if (YourTime > 20.0f && YourTime < BestTime) {
    BestTime = YourTime;
    store.set_float(scene + "ST", YourTime);
    store.set_int(scene + "Bool", 10);
  }
  BestTimeString = time_figure(BestTime);
}

// ---------------------------------------------------------------------------------------
// The buttons, in the GUI pass.

void DrivingGui::click() {
  if (DAudio) DAudio->play();
}

void DrivingGui::back_to_level_list() {
  click();
  // The clock belongs to the engine, not the scene, so its rate is put back to 1 before the level
  // list loads.
  engine().clock.set_time_rate(1.0f);
  prefs(*this).save();
  engine().scenes.load(scenes::kLevelList);
}

void DrivingGui::restart_race() {
  click();
  engine().clock.set_time_rate(1.0f);
  prefs(*this).save();
  // The same scene again: the chosen car and the stored settings are read anew.
  engine().scenes.load(engine().scenes.current());
}

void DrivingGui::draw_pause_box(engine::Gui& gui) {
  switch (hud_.draw_pause_box(gui)) {
    case RaceHud::PauseChoice::reset: back_to_level_list(); break;
    case RaceHud::PauseChoice::resume:
      click();
      PausedMe();
      break;
    case RaceHud::PauseChoice::restart: restart_race(); break;
    case RaceHud::PauseChoice::put_back:
      click();
      PausedMe();  // the race goes on from the road
      PutBackOnRoad();
      break;
    case RaceHud::PauseChoice::none: break;
  }
}

void DrivingGui::draw_road_controls(engine::Gui& gui) {
  if (GameComplete != 0 || paused) return;
  if (clock_running() && hud_.draw_road_button(gui)) {
    click();
    PutBackOnRoad();
  }
  if (put_back_note_shown()) {
    const glm::ivec2 s = race_screen_size(engine());
    const float w = static_cast<float>(s.x), h = static_cast<float>(s.y);
    // Room for a line of the HUD's type and the box's padding on the smallest window.
    const float tall = std::max(0.1f * h, 2.8f * static_cast<float>(hud_.font_size()));
    gui.box({0.2f * w, 0.28f * h, 0.6f * w, tall},
            engine::text_format("race.put_back_note", {engine::format_local(kPutBackSeconds)}));
  }
}

void DrivingGui::draw_pause_button(engine::Gui& gui) {
  if (hud_.draw_pause_button(gui)) {
    click();
    PausedMe();
  }
}

}  // namespace quendal
