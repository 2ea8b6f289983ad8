#include "race/level/BendSpeeds.h"

#include <algorithm>
#include <cmath>

namespace levels {

std::vector<float> bend_speeds(const Level& level, const RoadPath& path, const std::vector<float>& offsets,
                               const BendSpeedLimits& limits) {
  const std::vector<RoadSample>& s = path.samples();
  const size_t n = s.size();
  std::vector<float> speeds(n, limits.top_speed);
  if (n < 2 || offsets.size() != n) return speeds;
  const float step = path.length() / static_cast<float>(n - 1);

  // What the bends allow: the tightest curvature within three samples either way, so a
  // short kink counts for the metres around it.
  for (size_t i = 0; i < n; ++i) {
    float k = 0.0f;
    for (int d = -3; d <= 3; ++d) {
      const long j = std::clamp(static_cast<long>(i) + d, 0L, static_cast<long>(n) - 1);
      k = std::max(k, std::abs(s[static_cast<size_t>(j)].curvature));
    }
    float v = k > 1e-4f ? std::sqrt(limits.lateral_grip / k) : limits.top_speed;
    bool unguarded = false;
    if (s[i].bridge)
      for (const Bridge& b : level.bridges)
        if (s[i].distance >= b.start - 5.0f && s[i].distance <= b.end && !b.railings) unguarded = true;
    if (unguarded || s[i].width < 9.5f) v = std::min(v, limits.unguarded_speed);
    if (std::abs(offsets[i]) > 0.5f) v = std::min(v, limits.unguarded_speed);
    speeds[i] = std::min(v, limits.top_speed);
  }
  // Brake in time: no sample asks for more than can be shed before the next.
  for (size_t i = n - 1; i-- > 0;)
    speeds[i] = std::min(speeds[i], std::sqrt(speeds[i + 1] * speeds[i + 1] + 2.0f * limits.braking * step));
  return speeds;
}

}  // namespace levels
