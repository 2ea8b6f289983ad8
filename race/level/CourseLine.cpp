/*
 * Turns the reset zones lying on the road into one sideways offset per path sample, then derives a
 * speed per sample from those offsets. The offsets must therefore be finished before bend_speeds
 * runs. Both lookups treat the samples as evenly spaced over the path's length, so a distance
 * divided by the step gives an index.
 */
#include "race/level/CourseLine.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace levels {

namespace {

// Half the extent of a turned box along a direction.
float half_extent(const glm::quat& rotation, const glm::vec3& size, const glm::vec3& dir) {
  return 0.5f * (std::abs(glm::dot(rotation * glm::vec3(1, 0, 0), dir)) * size.x +
                 std::abs(glm::dot(rotation * glm::vec3(0, 1, 0), dir)) * size.y +
                 std::abs(glm::dot(rotation * glm::vec3(0, 0, 1), dir)) * size.z);
}

}  // namespace

CourseLine::CourseLine(const Level& level, RoadPath path) : path_(std::move(path)) {
  const size_t n = path_.samples().size();
  offsets_.assign(n, 0.0f);
  // speeds_ stays empty here, so safe_speed falls back to the default top speed.
  if (n < 2) return;
  make_offsets(level);
  speeds_ = bend_speeds(level, path_, offsets_, BendSpeedLimits{});
}

void CourseLine::make_offsets(const Level& level) {
  const std::vector<RoadSample>& s = path_.samples();
  const size_t n = s.size();
  std::vector<float> raw(n, 0.0f);
  for (const ResetZone& zone : level.reset_zones) {
    const RoadProjection at = path_.project(zone.placement.position);
    const RoadSample r = path_.at(at.distance);
    const glm::quat turn = zone.placement.rotation();
    const float across = half_extent(turn, zone.size, r.right);
    const float along = half_extent(turn, zone.size, r.tangent);
    const float lo = at.lateral - across, hi = at.lateral + across, edge = 0.5f * r.width;
    if (hi < -edge || lo > edge) continue;  // beside the road
    const float left_room = lo + edge, right_room = edge - hi;
    if (std::max(left_room, right_room) < kCarRoom) continue;  // no way past it
    // The wider side wins: on a 10 m road with a patch from -1 to 5, left_room is 4 and the target
    // is -3.
    const float target = left_room > right_room ? -edge + 0.5f * left_room : hi + 0.5f * right_room;
    for (size_t i = 0; i < n; ++i) {
      const float d = s[i].distance - at.distance;
      if (d <= -along - kLeadIn || d >= along + kLeadOut) continue;
      // Rises linearly to full shift at the patch's near edge: 15 m before it, w is 0.5.
      const float w = d < -along ? 1.0f - (-along - d) / kLeadIn : 1.0f;
      // Where patches overlap the larger shift wins; shifts are not added up.
      if (std::abs(target * w) > std::abs(raw[i])) raw[i] = target * w;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    float sum = 0.0f;
    int count = 0;
    for (int k = -kSmoothing; k <= kSmoothing; ++k) {
      const long j = static_cast<long>(i) + k;
      if (j < 0 || j >= static_cast<long>(n)) continue;
      sum += raw[static_cast<size_t>(j)];
      ++count;
    }
    // Near the ends the window shrinks, so the first sample averages at most 7 values, not 13.
    offsets_[i] = sum / static_cast<float>(count);
  }
}

float CourseLine::safe_speed(float distance) const {
  if (speeds_.size() < 2) return BendSpeedLimits{}.top_speed;
  const float step = path_.length() / static_cast<float>(speeds_.size() - 1);
  const float x = std::clamp(distance / step, 0.0f, static_cast<float>(speeds_.size() - 1));
  return speeds_[std::min(speeds_.size() - 1, static_cast<size_t>(x))];
}

float CourseLine::offset(float distance) const {
  if (offsets_.size() < 2) return 0.0f;
  const float step = path_.length() / static_cast<float>(offsets_.size() - 1);
  const float x = std::clamp(distance / step, 0.0f, static_cast<float>(offsets_.size() - 1));
  // Stopping at the last but one sample keeps i + 1 valid; at the path's end f becomes 1.
  const size_t i = std::min(offsets_.size() - 2, static_cast<size_t>(x));
  const float f = x - static_cast<float>(i);
  return offsets_[i] + (offsets_[i + 1] - offsets_[i]) * f;
}

}  // namespace levels
