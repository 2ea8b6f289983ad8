/*
 * Turns the gap between the car's speed and the course's safe speed into a pedal axis, carrying
 * the road index it found over to the next step.
 */
#include "race/BendEasing.h"

#include <algorithm>
#include <cmath>

#include "race/level/CourseLine.h"

namespace quendal {

float BendEasing::pedal(const levels::CourseLine& course, const glm::vec3& position, float speed) {
  wanted_ = 0.0f;
  if (course.empty()) return 1.0f;
  const levels::RoadPath& line = course.path();
  levels::RoadProjection here = line.project(position, hint_, 30);
  if (hint_ < 0 || std::abs(here.lateral) > 0.5f * line.at(here.distance).width + kLostLateral ||
      std::abs(here.height_above) > kLostHeight)
    here = line.project(position);
  hint_ = here.index;

  // Rolling backwards counts as standing still, so this lookup never falls behind the car.
  const float ahead = std::max(speed, 0.0f) * kAheadPerSpeed;
  const float want = std::max(kSlowest, std::min(course.safe_speed(here.distance + kNear),
                                                 course.safe_speed(here.distance + ahead)));
  wanted_ = want;
  const float gap = want - speed;
  if (gap >= 0.0f) return std::min(1.0f, gap / kFullBelow);
  const float over = -gap;
  if (over < kBrakeOver) return 0.0f;
  // At 2 m/s over, the brake gets 0.15 + 0.3 * 1.2 = 0.51; about 3.6 over reaches the full pedal.
  return -std::min(1.0f, kBrakeFirst + kBrakePer * (over - kBrakeOver));
}

}  // namespace quendal
