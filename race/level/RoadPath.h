#pragma once
// The road's centre line as evenly spaced samples: a centripetal Catmull-Rom curve through
// the control points, resampled by arc length. The builder lays the road surface along
// it, the ground is shaped from it, and the autopilot steers by it.
#include <vector>

#include "race/level/Level.h"

namespace levels {

struct RoadSample {
  glm::vec3 position{0.0f};  // on the centre line, road surface height
  glm::vec3 tangent{0.0f, 0.0f, 1.0f};  // unit, along the driving direction
  glm::vec3 right{1.0f, 0.0f, 0.0f};    // unit, across the road, tilted by the bank
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float width = 12.0f;
  float distance = 0.0f;  // metres along the centre line from the first point
  float curvature = 0.0f;  // signed, 1/m in the ground plane; positive bends right
  bool bridge = false;
};

// Where a point lies relative to the road.
struct RoadProjection {
  int index = 0;           // the sample before the projection
  float distance = 0.0f;   // along the centre line
  float lateral = 0.0f;    // signed offset from the centre line; positive to the right
  float height_above = 0.0f;  // above the road surface at that place
  glm::vec3 on_road{0.0f};
};

class RoadPath {
 public:
  RoadPath() = default;
  RoadPath(const Road& road, const std::vector<Bridge>& bridges, float spacing = 2.0f);

  const std::vector<RoadSample>& samples() const { return samples_; }
  float length() const { return samples_.empty() ? 0.0f : samples_.back().distance; }
  bool empty() const { return samples_.size() < 2; }

  // The interpolated sample at `distance` along the line (clamped to the ends).
  RoadSample at(float distance) const;
  // Nearest point on the centre line. A hint (the previous index) keeps the search local
  // so a road that passes near itself is not confused; -1 searches everything.
  RoadProjection project(const glm::vec3& point, int hint = -1, int window = 40) const;

  // Ground-plane bounds of the road, without its width.
  glm::vec2 min_xz() const { return min_; }
  glm::vec2 max_xz() const { return max_; }

 private:
  std::vector<RoadSample> samples_;
  // Per segment: its middle and half its length (a ball around it), so that project can
  // pass over the segments that lie too far to be the nearest.
  std::vector<glm::vec4> balls_;
  glm::vec2 min_{0.0f};
  glm::vec2 max_{0.0f};
};

}  // namespace levels
