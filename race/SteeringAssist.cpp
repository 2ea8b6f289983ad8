#include "race/SteeringAssist.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "race/level/CourseLine.h"

namespace quendal {

namespace {

// 0 below `from`, 1 above `to`, smooth between.
float smooth_step(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float SteeringAssist::steer(const levels::CourseLine& course, const Car& car, float player) {
  player = std::clamp(player, -1.0f, 1.0f);
  player_ = player;
  help_ = 0.0f;
  share_ = 1.0f;
  if (course.empty()) return player;
  const levels::RoadPath& line = course.path();

  // Where the car is on the line: near where it was, or anywhere after a put-back.
  levels::RoadProjection here = line.project(car.position, hint_, 30);
  const levels::RoadSample at_car = line.at(here.distance);
  if (hint_ < 0 || std::abs(here.lateral) > 0.5f * at_car.width + kLostLateral ||
      std::abs(here.height_above) > kLostHeight)
    here = line.project(car.position);
  hint_ = here.index;

  // The point ahead on the line, moved across the road by the player's steering, and
  // never nearer the road's edge than the margin.
  const float speed = std::max(car.speed, 0.0f);
  const float look = std::clamp(kLookBase + kLookPerSpeed * speed, kLookMin, kLookMax);
  const float ahead_at = here.distance + look;
  const levels::RoadSample ahead = line.at(ahead_at);
  const float room = std::max(0.0f, 0.5f * ahead.width - kEdgeMargin);
  const float across = std::clamp(course.offset(ahead_at) + player * room, -room, room);
  const glm::vec3 target = ahead.position + ahead.right * across;

  // Pure pursuit: the arc through the car, tangent to its heading, that meets the point.
  glm::vec3 forward = car.forward;
  forward.y = 0.0f;
  const float flat = glm::length(forward);
  forward = flat > 1e-5f ? forward / flat : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 right(forward.z, 0.0f, -forward.x);
  glm::vec3 to = target - car.position;
  to.y = 0.0f;
  const float distance = std::max(glm::length(to), 1.0f);
  const float alpha = std::atan2(glm::dot(to, right), glm::dot(to, forward));
  const float curvature = 2.0f * std::sin(alpha) / distance;
  const float wheel = std::atan(car.wheelbase * curvature);
  help_ = std::clamp(wheel / std::max(car.max_steer, 0.05f), -1.0f, 1.0f);

  // The player's share: a little while they agree, all of it when they clearly steer
  // against the help, and all of it too while the car barely rolls forward.
  const float turn = std::clamp(help_ / kClearTurn, -1.0f, 1.0f);
  const float against = std::max(0.0f, -player * turn);
  float share = kPlayerShare + (1.0f - kPlayerShare) * smooth_step(kAgainstFrom, kAgainstFull, against);
  const float helping = smooth_step(kSpeedFrom, kSpeedFull, car.speed);
  share = 1.0f - helping * (1.0f - share);
  share_ = share;
  return std::clamp(help_ + (player - help_) * share, -1.0f, 1.0f);
}

}  // namespace quendal
