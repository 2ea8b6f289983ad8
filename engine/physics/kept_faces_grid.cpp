#include "engine/physics/kept_faces_grid.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace engine {

namespace {

// Boxes larger than this along any axis go to the grid itself.
constexpr btScalar kLargest = 8.0f;
// How far around the first box the faces are kept: a car at racing speed crosses that in
// a dozen steps.
constexpr btScalar kReach = 6.0f;

bool inside(const btVector3& low, const btVector3& high, const btVector3& box_low, const btVector3& box_high) {
  return low.x() >= box_low.x() && low.y() >= box_low.y() && low.z() >= box_low.z() && high.x() <= box_high.x() &&
         high.y() <= box_high.y() && high.z() <= box_high.z();
}

}  // namespace

KeptFacesGrid::KeptFacesGrid(int columns, int rows, const float* heights, float low, float high)
    : btHeightfieldTerrainShape(columns, rows, heights, low, high, 1, false) {
  // Room for the ground around a car, so that keeping faces again makes no new memory.
  faces_.reserve(2048);
  runs_.reserve(2048 / kRun + 8);
  groups_.reserve(2048 / kRun / kRun + 8);
}

void KeptFacesGrid::processAllTriangles(btTriangleCallback* callback, const btVector3& low,
                                        const btVector3& high) const {
  const btVector3 size = high - low;
  if (size.x() > kLargest || size.y() > kLargest || size.z() > kLargest || busy_.exchange(true)) {
    btHeightfieldTerrainShape::processAllTriangles(callback, low, high);
    return;
  }
  if (!kept_ || !inside(low, high, low_, high_)) gather(low, high);
  const size_t faces = faces_.size(), runs = runs_.size();
  for (size_t g = 0; g < runs; g += kRun) {
    if (!TestAabbAgainstAabb2(groups_[g / kRun].low, groups_[g / kRun].high, low, high)) continue;
    for (size_t r = g; r < std::min(g + kRun, runs); ++r) {
      if (!TestAabbAgainstAabb2(runs_[r].low, runs_[r].high, low, high)) continue;
      for (size_t i = r * kRun; i < std::min((r + 1) * kRun, faces); ++i) {
        const Face& f = faces_[i];
        if (!TestAabbAgainstAabb2(f.low, f.high, low, high)) continue;
        btVector3 corner[3] = {f.corner[0], f.corner[1], f.corner[2]};
        callback->processTriangle(corner, f.part, f.index);
      }
    }
  }
  busy_.store(false);
}

void KeptFacesGrid::gather(const btVector3& low, const btVector3& high) const {
  kept_ = true;
  const btVector3 reach(kReach, kReach, kReach);
  low_ = low - reach;
  high_ = high + reach;
  faces_.clear();
  runs_.clear();
  groups_.clear();
  kept_faces::Collector collect(faces_);
  btHeightfieldTerrainShape::processAllTriangles(&collect, low_, high_);
  kept_faces::add_bounds_of_runs(faces_.begin(), faces_.end(), runs_);
  kept_faces::add_bounds_of_runs(runs_.begin(), runs_.end(), groups_);
}

}  // namespace engine
