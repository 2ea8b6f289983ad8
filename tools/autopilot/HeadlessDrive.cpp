/*
 * Stateless helpers that turn the car and the level's blocks into the planner's inputs, and its
 * pedal choice into throttle and brake. Block positions follow from the time alone.
 */
#include "tools/autopilot/HeadlessDrive.h"

#include <cmath>

namespace autopilot {

CarState read_car(const engine::GameObject& car, const vehicle::CarController& controller) {
  CarState s;
  s.position = car.transform().position();
  s.forward = car.transform().forward();
  s.speed = controller.speed();
  s.max_steer = controller.max_steer_angle(s.speed);
  s.wheelbase = controller.spec().wheelbase;
  return s;
}

glm::vec3 stroke_direction(const levels::Obstacle& o) {
  glm::vec3 axis(0.0f);
  if (o.direction >= 1 && o.direction <= 3) axis[o.direction - 1] = 1.0f;
  return o.kind == levels::ObstacleKind::moving ? o.placement.rotation() * axis : axis;
}

glm::vec3 block_position(const levels::Obstacle& o, float time) {
  const glm::vec3 dir = stroke_direction(o);
  // A zero distance would make the fmod below yield NaN.
  if (!(o.distance > 0.0f)) return o.placement.position;
  // Folds the metres travelled into one trip out and back: on a 10 m stroke at 4 m/s, 4 s gives 16
  // m, so the block is 20 - 16 = 4 m from its start.
  const float x = std::fmod(std::max(time, 0.0f) * o.speed, 2.0f * o.distance);
  return o.placement.position + dir * (x <= o.distance ? x : 2.0f * o.distance - x);
}

std::vector<ObstacleView> block_views(const levels::Level& level, float time, float dt) {
  std::vector<ObstacleView> out;
  out.reserve(level.obstacles.size());
  for (const levels::Obstacle& o : level.obstacles) {
    ObstacleView v;
    v.position = block_position(o, time);
    // Needs a nonzero dt.
    v.velocity = (block_position(o, time + dt) - v.position) / dt;
    // Keeps the level's order, since the planner matches views to its strokes by index.
    out.push_back(v);
  }
  return out;
}

bool inside_box(const levels::Placement& p, const glm::vec3& size, const glm::vec3& point) {
  const glm::vec3 l = glm::inverse(p.rotation()) * (point - p.position);
  return std::abs(l.x) < size.x * 0.5f && std::abs(l.y) < size.y * 0.5f && std::abs(l.z) < size.z * 0.5f;
}

PedalInput race_pedals(Pedal pedal, float speed) {
  const float forward = pedal == Pedal::accelerate ? 1.0f : 0.0f;
  const float back = pedal == Pedal::brake ? 1.0f : 0.0f;
  PedalInput in;
  if (speed > 0.1f) {
    in.throttle = forward;
    in.brake = back;
  } else if (back > 0.0f) {
    in.throttle = -back;
  } else if (forward > 0.0f) {
    // Down to -0.1 m/s the car counts as standing, so the accelerator drives off instead of
    // braking.
    if (speed < -0.1f) in.brake = forward;
    else in.throttle = forward;
  }
  return in;
}

}  // namespace autopilot
