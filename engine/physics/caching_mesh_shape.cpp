#include "engine/physics/caching_mesh_shape.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rays reaching further than this along any axis go to the tree.
constexpr btScalar kLargest = 8.0f;
// How far around the first ray the faces are gathered: a car at racing speed crosses that
// in a dozen steps.
constexpr btScalar kReach = 6.0f;
// A face's kept bounds are this much wider than its corners, so that no face whose own
// test would take a touch at its very edge is left out.
constexpr btScalar kSlack = 0.01f;
// Marks the shape for `of` (Bullet's shapes carry a user number, -1 unless set).
constexpr int kMark = 0x51c0;

bool inside(const btVector3& low, const btVector3& high, const btVector3& box_low, const btVector3& box_high) {
  return low.x() >= box_low.x() && low.y() >= box_low.y() && low.z() >= box_low.z() && high.x() <= box_high.x() &&
         high.y() <= box_high.y() && high.z() <= box_high.z();
}

}  // namespace

CachingMeshShape::CachingMeshShape(btStridingMeshInterface* faces, bool build_tree)
    : btBvhTriangleMeshShape(faces, true, build_tree) {
  setUserIndex(kMark);
  // Room for the densest part of a course, so that gathering again makes no new memory.
  faces_.reserve(1024);
  runs_.reserve(1024 / kRun);
  groups_.reserve(1024 / kRun / kRun + 1);
}

const CachingMeshShape* CachingMeshShape::of(const btCollisionShape* shape) {
  return shape && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && shape->getUserIndex() == kMark
             ? static_cast<const CachingMeshShape*>(shape)
             : nullptr;
}

void CachingMeshShape::ray_faces(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const {
  btVector3 low = from, high = from;
  low.setMin(to);
  high.setMax(to);
  const btVector3 size = high - low;
  if (size.x() > kLargest || size.y() > kLargest || size.z() > kLargest || busy_.exchange(true)) {
    // Bullet's walk (it only reads the tree).
    const_cast<CachingMeshShape*>(this)->performRaycast(callback, from, to);
    return;
  }
  faces_in(callback, low, high);
  busy_.store(false);
}

void CachingMeshShape::faces_in(btTriangleCallback* callback, const btVector3& low, const btVector3& high) const {
  if (!kept_ || !inside(low, high, low_, high_)) gather(low, high);
  // Runs of faces, then runs of runs, are passed over where their bounds miss the box.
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
}

void CachingMeshShape::gather(const btVector3& low, const btVector3& high) const {
  kept_ = true;
  const btVector3 reach(kReach, kReach, kReach);
  low_ = low - reach;
  high_ = high + reach;
  faces_.clear();
  struct Collect : btTriangleCallback {
    std::vector<Face>& faces;
    explicit Collect(std::vector<Face>& f) : faces(f) {}
    void processTriangle(btVector3* t, int part, int index) override {
      Face f{{t[0], t[1], t[2]}, t[0], t[0], part, index};
      for (int k = 1; k < 3; ++k) {
        f.low.setMin(t[k]);
        f.high.setMax(t[k]);
      }
      const btVector3 slack(kSlack, kSlack, kSlack);
      f.low -= slack;
      f.high += slack;
      faces.push_back(f);
    }
  } collect(faces_);
  btBvhTriangleMeshShape::processAllTriangles(&collect, low_, high_);
  // Faces next to each other in the tree lie near each other: the bounds of each run of
  // kRun faces, and of each run of kRun runs.
  auto bounds_of_runs = [](const auto& items, std::vector<Bounds>& out) {
    out.clear();
    for (size_t i = 0; i < items.size(); i += kRun) {
      Bounds b{items[i].low, items[i].high};
      for (size_t k = i + 1; k < std::min(i + kRun, items.size()); ++k) {
        b.low.setMin(items[k].low);
        b.high.setMax(items[k].high);
      }
      out.push_back(b);
    }
  };
  bounds_of_runs(faces_, runs_);
  bounds_of_runs(runs_, groups_);
}

}  // namespace engine
