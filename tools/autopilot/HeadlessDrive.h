#pragma once
// What the tools that drive a course on the real car and physics without the race around
// it (autopilot_sim, driver_model) share: the car's state as the planner reads it, where
// each block stands on its stroke (the blocks have no bodies there, so they are moved by
// the race's own rule here), and the race's pedal mapping.
#include <vector>

#include "engine/core/game_object.h"
#include "race/level/Level.h"
#include "tools/autopilot/DrivePlanner.h"
#include "vehicle/car_controller.h"

namespace autopilot {

CarState read_car(const engine::GameObject& car, const vehicle::CarController& controller);

// The unit direction of a block's stroke (zero for a block that stands still): its own
// axis for a moving block, the world's for a gliding one.
glm::vec3 stroke_direction(const levels::Obstacle& block);

// A block's centre `time` seconds into the race scene: back and forth along its stroke,
// a moving block along its own axis, a gliding one along the world's.
glm::vec3 block_position(const levels::Obstacle& block, float time);

// Every block of the course as the planner sees it at `time`, with its velocity over one
// frame of `dt` seconds.
std::vector<ObstacleView> block_views(const levels::Level& level, float time, float dt);

// Whether `point` lies inside a box placed at `p` (the zones' and blocks' test).
bool inside_box(const levels::Placement& p, const glm::vec3& size, const glm::vec3& point);

struct PedalInput {
  float throttle = 0.0f;  // negative reverses
  float brake = 0.0f;
};

// The race's pedals: the brake pedal brakes while the car rolls forward and reverses once
// it stands; the accelerator brakes a car rolling backwards.
PedalInput race_pedals(Pedal pedal, float speed);

}  // namespace autopilot
