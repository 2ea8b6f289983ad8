/*
 * Free functions that carry a driven car from creation to its labels on screen. They keep no state
 * of their own: the righting timer, the tilt, the steering feel and the pause flag belong to the
 * caller and come in by reference. create_driven_car hands out the handles the other steps work
 * on; righting and input mapping both take the car's speed as an argument. The pause works through
 * the engine clock's time rate, and the labels are sized as fractions of the screen width and
 * height passed in. Missing services and parts are mostly skipped, so a scene without rain or
 * music still pauses.
 */
#include "race/DrivingSteps.h"

#include "race/RaceRules.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "audio/RaceMusicBase.h"
#include "audio/RainSound.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/text/texts.h"
#include "menus/MenuScreen.h"
#include "race/CarRumble.h"
#include "race/HudPlates.h"
#include "race/RaceRules.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_pause.h"
#include "vehicle/engine_sound.h"
#include "vehicle/standard_input.h"

namespace quendal {

// The device's switch is the reverse of this one, hence the negation. Without a device service the
// call does nothing.
void keep_screen_awake(engine::Engine& e, bool awake) {
  if (auto* device = e.services.get<engine::Device>()) device->set_sleep_allowed(!awake);
}

float planar_speed(const engine::GameObject& car, const engine::RigidBody& body) {
  // A frozen body keeps the velocity it gets back when it moves again; it is not moving.
  if (body.frozen()) return 0.0f;
  const glm::vec3 v = body.velocity();
  const auto& t = car.transform();
  // Projecting on forward and right drops the part along the car's own up axis: 3 m/s forward with
  // 4 m/s sideways gives 5, and a level car falling straight down gives 0.
  return glm::length(glm::vec2(glm::dot(v, t.forward()), glm::dot(v, t.right())));
}

void right_car_on_its_side(engine::GameObject& car, float speed_ms, float dt, float& reset_timer,
                           float reset_time, vehicle::CarController* controller) {
  // A faster frame leaves the timer as it is, so separate slow spells on the side add up.
  if (speed_ms >= 1.0f) return;
  const float roll = car.transform().euler_degrees().z;
  // The range expects a roll counted from 0 to 360: about 90 on one side, 180 on the roof, 270 on
  // the other side.
  if (roll > 88.0f && roll < 272.0f) {
    reset_timer += dt;
    // With a limit of 3 s, a timer at 2.99 and a frame of 0.02 s reach 3.01 and right the car.
    // Without a controller the time still counts.
    if (reset_timer > reset_time && controller) controller->reset_vehicle();
  }
}

void place_car(engine::GameObject* car, engine::RigidBody* body, const Placement& at) {
  // With a body the placement goes through physics; the transform is written directly just for a
  // car that has none.
  if (body) {
    body->set_position_and_rotation(at.position, at.rotation);
    body->set_velocity(glm::vec3(0.0f));
    // A car put back while tumbling must not carry its spin to the checkpoint.
    body->set_angular_velocity(glm::vec3(0.0f));
  } else if (car) {
    car->transform().set_position_and_rotation(at.position, at.rotation);
  }
}

// Without an input service `tilt` keeps the caller's last value and still steers as device tilt,
// with an intent of 0.
DriveInputs drive_inputs(engine::Engine& e, glm::vec3& tilt, float sensitivity, float pedal_axis,
                         float car_speed, SteeringFeel& steering) {
  bool by_controls = false;
  float intent = 0.0f;
  if (auto* input = e.services.get<engine::Input>()) {
    tilt = input->acceleration();
    // Any tilt source other than the device itself counts as keys or stick.
    by_controls = input->tilt_source() != engine::Input::TiltSource::device;
    intent = input->tilt_intent();
  }
  DriveInputs out;
  out.steer = steering.update(by_controls, intent, tilt, sensitivity, car_speed, e.clock.delta_time());
  const PedalInputs pedals = map_pedals(pedal_axis, car_speed);
  out.forward = pedals.forward;
  out.reverse = pedals.reverse;
  out.throttle = pedals.throttle;
  out.brake = pedals.brake;
  return out;
}

// The clock's rate decides the direction, not `paused`, which is just written here. Any rate other
// than exactly 1 takes the resume branch.
void toggle_pause(engine::Engine& e, bool& paused, const PauseParts& parts) {
  RaceMusicBase* music = parts.music;
  if (e.clock.time_rate() == 1.0f) {
    keep_screen_awake(e, false);
    paused = true;
    if (parts.car_pause) parts.car_pause->set_paused(true);
    if (parts.engine_sound) parts.engine_sound->disable();
    if (music) {
      // Asked before anything is paused, because OnlyOnce records that DAudio was the player
      // sounding; the resume branch reads it to choose between DAudio and AAudio.
      if (music->DAudio && music->DAudio->is_playing()) {
        music->OnlyOnce = 1;
        music->DAudio->pause();
      } else if (music->AAudio) {
        music->AAudio->pause();
      }
    }
    if (parts.rain && parts.rain->DAudio) parts.rain->DAudio->pause();
    e.clock.set_time_rate(0.0f);
  } else {
    e.clock.set_time_rate(1.0f);
    keep_screen_awake(e, true);
    if (parts.engine_sound) parts.engine_sound->enable();
    if (music) {
      if (music->OnlyOnce == 1) {
        if (music->DAudio) music->DAudio->play();
      } else if (music->AAudio) {
        music->AAudio->play();
      }
    }
    if (parts.rain && parts.rain->DAudio) parts.rain->DAudio->play();
    paused = false;
    if (parts.car_pause) parts.car_pause->set_paused(false);
  }
}

float hud_label_height(const engine::Gui& gui, float h) {
  // On a screen 720 high this is 72 at text scale 1 and 108 at scale 1.5 or more.
  return 0.1f * h * std::min(gui.text_scale(), 1.5f);
}

std::string speed_label_text(int figure, SpeedUnit unit) { return speed_figure_text(figure, unit); }

void draw_speed_label(engine::Gui& gui, float w, float h, const std::string& label, SpeedUnit unit) {
  // Figure and unit stay on one line: "100  mph " must not break into two at top speed.
  const engine::GuiStyle* skin_label = gui.skin().find("Label");
  // A copy, so the changes below stay out of the skin's shared style.
  engine::GuiStyle one_line = skin_label ? *skin_label : engine::GuiStyle{};
  one_line.word_wrap = false;
  const float tall = hud_label_height(gui, h);
  // At a width of 1000 this spans 310 to 530; the gear label starts at 590, so the two plates
  // don't touch.
  const engine::Rect rect{0.31f * w, h - tall, 0.22f * w, tall};
  // Every figure at the size the widest fits: the label keeps its size as the speed goes
  // past 100 (and no new font size is made mid-race for it).
  one_line.font_size = gui.fitting_size(rect, speed_label_text(888, unit), one_line);
  one_line.follows_text_scale = false;  // found at the player's text size already
  one_line.normal.background_top = one_line.normal.background_bottom = kHudPlate;
  gui.label(rect, label, one_line);
}

glm::vec4 gear_label_color(int gear) {
  if (gear < 0) return {1.0f, 1.0f, 1.0f, 1.0f};
  if (gear == 0) return {0.0f, 0.5f, 0.0f, 1.0f};
  return {0.6f, 0.6f, 0.6f, 1.0f};
}

void draw_gear_label(engine::Gui& gui, float w, float h, const std::string& text,
                     const glm::vec4& color) {
  // The content colour belongs to the whole gui, so it is put back after the label or later
  // drawing would take the gear's colour.
  const glm::vec4 before = gui.content_color;
  gui.content_color = color;
  // A plate of its own: light under the neutral gear's dark green, dark under the rest.
  const engine::GuiStyle* skin_label = gui.skin().find("Label");
  engine::GuiStyle plated = skin_label ? *skin_label : engine::GuiStyle{};
  // Picks out a clearly green text: neutral has 0.5 against 0 + 0.2 and passes, while white (1
  // against 1.2) and grey (0.6 against 0.8) don't. A change to gear_label_color must keep this in
  // step.
  const bool light = color.g > color.r + 0.2f;
  plated.normal.background_top = plated.normal.background_bottom = light ? kHudPlateLight : kHudPlate;
  // A fully transparent shadow, so none is drawn behind the dark text on the light plate.
  if (light) plated.text_shadow = glm::vec4(0.0f);
  const float tall = hud_label_height(gui, h);
  gui.label({0.59f * w, h - tall, 0.058f * w, tall}, text, plated);
  gui.content_color = before;
}

// With an empty rig template `rig` and `camera` stay null, so callers must check them. `camera` is
// a plain pointer, unlike the other parts, and does not turn null when the rig goes.
DrivenCar create_driven_car(engine::World& world, const engine::ObjectTemplate& car_template,
                            const engine::ObjectTemplate& rig_template, const Placement& at,
                            float rig_lift) {
  DrivenCar made;
  engine::GameObject& car = world.instantiate(car_template, at.position, at.rotation);
  made.car = car.ref();
  if (rig_template) {
    engine::GameObject& rig =
        world.instantiate(rig_template, at.position + glm::vec3(0.0f, rig_lift, 0.0f), at.rotation);
    made.rig = rig.ref();
    // The camera controller may sit on a child of the rig, so the search covers the children too.
    made.camera = rig.get_in_children<vehicle::CameraController>();
    if (made.camera) made.camera->set_target(car);
  }
  made.controller = component_of<vehicle::CarController>(&car);
  if (auto* standard = car.get<vehicle::StandardInput>()) standard->enabled = false;
  made.engine_sound = component_of<vehicle::EngineSound>(&car);
  made.pause = component_of<vehicle::CarPause>(&car);
  made.body = component_of<engine::RigidBody>(&car);
  car.add<CarRumble>();  // the player's hands feel the hits and the rough ground
  return made;
}

engine::SoundPlayer& add_one_shot_player(engine::GameObject& object,
                                         std::shared_ptr<const engine::AudioClip> clip,
                                         float volume) {
  // The same player as a menu button's click.
  return menu::add_click_player(object, std::move(clip), volume);
}

}  // namespace quendal
