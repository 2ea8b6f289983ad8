#include "race/level/LevelLimits.h"

#include <cmath>

#include "race/level/RoadPath.h"

namespace levels {
namespace {

// Vertices the scenery mesh spends on one decoration, at most (a pine: trunk and three
// cones, about 170).
constexpr std::size_t kDecorationVertices = 200;
// Vertices per road sample: surface, painted edges, kerbs and the sides.
constexpr std::size_t kRoadSampleVertices = 40;

class Limits {
 public:
  Limits(std::vector<std::string>& errors, const std::string& file) : errors_(errors), file_(file) {}

  void at_most(const char* field, std::size_t count, std::size_t limit, const char* what = "items") {
    if (count > limit)
      fail(field, std::to_string(count) + " " + what + ", at most " + std::to_string(limit));
  }
  void fail(const std::string& field, const std::string& what) {
    errors_.push_back(file_ + ": " + field + ": " + what);
  }
  bool clean() const { return errors_.size() == first_; }

 private:
  std::vector<std::string>& errors_;
  std::string file_;
  std::size_t first_ = errors_.size();
};

// The corners of the generated ground: the road's extent and the margin, in cells (as the
// ground builder lays them out).
double generated_corners(const Terrain& t, const RoadPath& path) {
  double w = path.max_xz().x - path.min_xz().x + 2.0 * t.margin;
  double d = path.max_xz().y - path.min_xz().y + 2.0 * t.margin;
  return (std::ceil(w / t.cell_size) + 2.0) * (std::ceil(d / t.cell_size) + 2.0);
}

}  // namespace

void check_format_limits(std::vector<std::string>& errors, const std::string& file,
                         const Level& level) {
  Limits limits(errors, file);
  limits.at_most("road.points", level.road.points.size(), kMaxRoadPoints, "points");
  limits.at_most("bridges", level.bridges.size(), kMaxBridges);
  limits.at_most("obstacles", level.obstacles.size(), kMaxObstacles);
  limits.at_most("reset_zones", level.reset_zones.size(), kMaxResetZones);
  limits.at_most("deadly_zones", level.deadly_zones.size(), kMaxDeadlyZones);
  limits.at_most("decorations", level.decorations.size(), kMaxDecorations);
  limits.at_most("grounds", level.grounds.size(), kMaxGroundPatches);
  limits.at_most("decorations", level.decorations.size() * kDecorationVertices, kMaxMeshVertices,
                 "scenery mesh vertices");
  if (!limits.clean()) return;

  // The length along the straight lines between the points first: the curve is about as
  // long, and measuring it costs time in proportion to its length.
  double chords = 0.0;
  const auto& points = level.road.points;
  for (std::size_t i = 1; i < points.size(); ++i)
    chords += glm::length(points[i].position - points[i - 1].position);
  if (chords > kMaxRoadLength) {
    limits.fail("road.points", "road about " + std::to_string(static_cast<long>(chords)) +
                                   " m long, at most " +
                                   std::to_string(static_cast<long>(kMaxRoadLength)) + " m");
    return;
  }
  if (points.size() < 2) return;
  RoadPath path(level.road, {});
  if (path.length() > kMaxRoadLength) {
    limits.fail("road.points", "road " + std::to_string(static_cast<long>(path.length())) +
                                   " m long, at most " +
                                   std::to_string(static_cast<long>(kMaxRoadLength)) + " m");
    return;
  }
  limits.at_most("road.points", path.samples().size() * kRoadSampleVertices, kMaxMeshVertices,
                 "road mesh vertices");
  if (!level.terrain.is_explicit()) {
    double corners = generated_corners(level.terrain, path);
    if (corners > static_cast<double>(kMaxGroundCorners))
      limits.fail("terrain.cell_size",
                  "the ground would have " + std::to_string(static_cast<long long>(corners)) +
                      " corners, at most " + std::to_string(kMaxGroundCorners) +
                      " (larger cells or a smaller margin)");
  }
}

}  // namespace levels
