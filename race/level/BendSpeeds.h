#pragma once
// The speed each stretch of a course allows a careful driver: in a bend what the tyres
// hold with a margin (v = sqrt(grip / curvature)), less on bridges without railings,
// narrow road and where the line moves across the road around mud, and never more than
// can still be shed, braking gently, before the next slower stretch. The autopilot plans
// its speed by it, and the car that accelerates by itself eases off by it when the
// steering help is on.
#include <vector>

#include "race/level/Level.h"
#include "race/level/RoadPath.h"

namespace levels {

struct BendSpeedLimits {
  float lateral_grip = 5.5f;      // m/s^2 asked of the tyres in a bend
  float braking = 4.5f;           // m/s^2 allowed for slowing down before one
  float top_speed = 30.0f;        // m/s
  float unguarded_speed = 19.0f;  // bridges without railings, narrow road, around mud
};

// One speed per sample of `path`; `offsets` (one per sample) is how far the driven line
// runs beside the centre line.
std::vector<float> bend_speeds(const Level& level, const RoadPath& path, const std::vector<float>& offsets,
                               const BendSpeedLimits& limits);

}  // namespace levels
