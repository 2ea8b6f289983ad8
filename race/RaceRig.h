#pragma once
// The objects every level scene has, whatever its course: "Main" with the race controller
// and the share component, "StartTimer" (countdown and lives), "Timer" (the clock), the
// driving buttons ("Accelerator", "BrakeButton" tagged "BrakeMe", the two arrows, the
// camera button), "AudioHandlerV" (the race music), "Ghost" (the best run's ghost) and, on
// rainy levels, "LightRain".
// The level builder calls add_race_rig once per level scene, after the course.
//
//   quendal::RaceRigSettings rig;
//   rig.car_start = {start_position, start_rotation};
//   rig.sky_material = "Evening";
//   quendal::add_race_rig(engine, rig);
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world.h"
#include "engine/overlay/picture.h"
#include "race/Placement.h"

namespace engine {
class Engine;
class ScreenImage;
}

namespace levels {
class CourseLine;
}

namespace quendal {

class DrivingGui;

struct RaceRigSettings {
  Placement car_start;
  std::string sky_material;  // a named sky (see engine::sky_preset); empty: the scene's own
  // The race's fog and ambient light; unset keeps the race's usual blue-grey haze.
  std::optional<glm::vec4> fog_color;
  std::optional<float> fog_density;
  std::optional<glm::vec4> ambient;
  bool rain = false;
  glm::vec3 rain_position{0.0f};
  // The cars by car number; empty: the vehicle package's four.
  std::vector<engine::ObjectTemplate> cars;
  // The camera rig; empty: the vehicle package's rig, its camera rolling with the tilt.
  engine::ObjectTemplate camera_rig;
  // The course's centre line, for the steering help; none: the race has no help.
  std::shared_ptr<const levels::CourseLine> course_line;
};

// Gives a race's "Main" its share component. The program registers one in the engine's
// services (engine.services.put<quendal::ShareComponentMaker>(&maker)) once sharing is
// wired; without it every race gets ShareGameStandIn, which goes straight on to the level
// list.
struct ShareComponentMaker {
  std::function<void(engine::GameObject& main)> add;
};

struct RaceRigObjects {
  engine::GameObject* main = nullptr;
  engine::GameObject* start_timer = nullptr;
  engine::GameObject* timer = nullptr;
  engine::GameObject* accelerator = nullptr;
  engine::GameObject* brake = nullptr;
  engine::GameObject* left_turn = nullptr;
  engine::GameObject* right_turn = nullptr;
  engine::GameObject* camera_button = nullptr;
  engine::GameObject* pause_button = nullptr;
  engine::GameObject* music = nullptr;
  engine::GameObject* rain = nullptr;
  engine::GameObject* ghost = nullptr;
};

RaceRigObjects add_race_rig(engine::Engine& engine, const RaceRigSettings& settings);

// Makes, on any thread, what a race's first frames would otherwise make on the main one:
// the buttons' pictures and the samples of the opening, the finish jingle and the engine's
// loops (each made once and kept). A level being loaded calls it in the background.
void prepare_race_rig();

// The pieces, for scenes (and tests) that put them together in another order.
// The settings' start, cars, camera rig, sky, fog and light, the click and the skins, on a
// controller of the race or the tutorial.
void set_up_driving_gui(DrivingGui& gui, engine::Engine& engine, const RaceRigSettings& settings);
// The brake pedal "BrakeButton", tagged "BrakeMe", and the two arrows "LeftTurn" and
// "RightTurn" (hidden until the arrow scheme asks for them), as the race and the tutorial
// both have them.
engine::GameObject& add_brake_button(engine::World& world);
// A driving button's picture on `o`: pressable, drawn when `shown`.
engine::ScreenImage& add_button_picture(engine::GameObject& o, engine::PictureRef picture, bool shown);
struct ArrowButtons {
  engine::GameObject* left = nullptr;
  engine::GameObject* right = nullptr;
};
ArrowButtons add_arrow_buttons(engine::World& world);
engine::GameObject& add_race_controller(engine::Engine& engine, const RaceRigSettings& settings);
engine::GameObject& add_race_countdown(engine::World& world);
engine::GameObject& add_race_clock(engine::World& world);
void add_driving_buttons(engine::World& world, RaceRigObjects& into);
void add_race_sound(engine::World& world, const RaceRigSettings& settings, RaceRigObjects& into);

// The vehicle package's cars, made once and shared by every race scene.
const std::vector<engine::ObjectTemplate>& race_cars();
// The vehicle package's camera rig with the tilt roll on its camera.
engine::ObjectTemplate race_camera_rig();

}  // namespace quendal
