#pragma once
// The driving steps the race controller and the tutorial controller share: the car's
// speed, righting a car left on its side, putting the car back at its start, turning the
// tilt and the pedal axis into the car's inputs, pausing and resuming the car and the
// sounds, and the speed and gear labels of the HUD. What differs between the two (the
// speed label's figure, the texts, the result panels) stays with each controller.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object_ref.h"
#include "engine/core/world.h"
#include "race/Placement.h"
#include "race/SteeringFeel.h"
#include "shell/SpeedUnit.h"

namespace engine {
class Engine;
class GameObject;
class Gui;
class RigidBody;
class SoundPlayer;
class AudioClip;
}  // namespace engine

namespace vehicle {
class CameraController;
class CarController;
class CarPause;
class EngineSound;
}  // namespace vehicle

class RaceMusicBase;
class RainSound;

namespace quendal {

// A component of an object, held through the object's handle (null once it is gone).
template <class T>
engine::ComponentRef<T> component_of(engine::GameObject* o) {
  if (!o) return {};
  return {o->ref(), o->get<T>()};
}

// The driven car and the camera rig that follows it, with the parts a controller uses.
struct DrivenCar {
  engine::ObjectRef car;
  engine::ObjectRef rig;
  vehicle::CameraController* camera = nullptr;
  engine::ComponentRef<vehicle::CarController> controller;
  engine::ComponentRef<engine::RigidBody> body;
  engine::ComponentRef<vehicle::EngineSound> engine_sound;
  engine::ComponentRef<vehicle::CarPause> pause;
};
// Creates the car at `at` and the rig `rig_lift` metres above it (no rig when the template
// is empty), points the rig's camera at the car and switches the car's own keyboard
// driving off: only the controller drives.
DrivenCar create_driven_car(engine::World& world, const engine::ObjectTemplate& car,
                            const engine::ObjectTemplate& rig, const Placement& at, float rig_lift);

// A player for a click or a jingle on `object`: not looping, not playing on its own.
engine::SoundPlayer& add_one_shot_player(engine::GameObject& object,
                                         std::shared_ptr<const engine::AudioClip> clip,
                                         float volume);

// Lets the screen sleep, or keeps it awake while driving.
void keep_screen_awake(engine::Engine& e, bool awake);

// The car's speed in its own horizontal plane (forward and sideways), m/s; 0 while the
// car is held still (paused or stopped at the end).
float planar_speed(const engine::GameObject& car, const engine::RigidBody& body);

// A car slower than 1 m/s lying on its side (roll between 88 and 272 degrees) adds the
// frame's time to reset_timer; past reset_time it is righted. The count is never cleared:
// after the first righting, a car found on its side again is righted at once.
void right_car_on_its_side(engine::GameObject& car, float speed_ms, float dt, float& reset_timer,
                           float reset_time, vehicle::CarController* controller);

// Puts the car at `at`, not moving (nor spinning, for a car put back while tumbling).
void place_car(engine::GameObject* car, engine::RigidBody* body, const Placement& at);

struct DriveInputs {
  float steer = 0.0f, forward = 0.0f, reverse = 0.0f, throttle = 0.0f, brake = 0.0f;
};
// The tilt (`tilt`, refreshed from the device when there is input) steers with the given
// sensitivity through `steering` (its calibration, dead zone and curve; keys and the stick
// ease the wheel there instead); the pedal axis becomes throttle and brake at the car's
// current speed.
DriveInputs drive_inputs(engine::Engine& e, glm::vec3& tilt, float sensitivity, float pedal_axis,
                         float car_speed, SteeringFeel& steering);

// The parts a pause holds and lets go.
struct PauseParts {
  vehicle::CarPause* car_pause = nullptr;
  vehicle::EngineSound* engine_sound = nullptr;
  RaceMusicBase* music = nullptr;
  RainSound* rain = nullptr;
};
// Toggles the pause by the clock's time rate: at 1 it stops the clock, the car and the
// sounds and lets the screen sleep; otherwise it brings them all back.
void toggle_pause(engine::Engine& e, bool& paused, const PauseParts& parts);

// The speed label at the top of the screen: figure + "  mph ".
// The speed's and the gear's labels along the bottom edge: a tenth of the height, taller
// at a larger text size (up to half as tall again) so their figures can grow.
float hud_label_height(const engine::Gui& gui, float h);
std::string speed_label_text(int figure, SpeedUnit unit);
void draw_speed_label(engine::Gui& gui, float w, float h, const std::string& label, SpeedUnit unit);

// The gear label beside it, coloured: white in reverse, green in neutral, grey otherwise.
glm::vec4 gear_label_color(int gear);
void draw_gear_label(engine::Gui& gui, float w, float h, const std::string& text,
                     const glm::vec4& color);

}  // namespace quendal
