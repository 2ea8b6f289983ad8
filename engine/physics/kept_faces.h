#pragma once
// Faces of a mesh or a grid of heights kept near where they are asked for (the wheel rays'
// neighbourhood, the ground's grid under the car's body): each face with its bounds, a
// little wider, and the bounds of runs of faces next to each other (faces next to each
// other lie near each other, so most of them are passed over a run at a time).
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace engine::kept_faces {

// A face's kept bounds are this much wider than its corners, so that no face whose own
// test would take a touch at its very edge is left out.
constexpr btScalar kSlack = 0.01f;
// The faces (or runs) one run's bounds stand for.
constexpr std::ptrdiff_t kRun = 8;

struct Face {
  btVector3 corner[3];
  btVector3 low, high;  // its bounds, widened by kSlack
  int part, index;      // as the shape names it
};
struct Bounds {
  btVector3 low, high;
};

// Keeps every face a shape hands over, in its order, at the end of `faces`.
struct Collector : btTriangleCallback {
  std::vector<Face>& faces;
  explicit Collector(std::vector<Face>& f) : faces(f) {}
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
};

// Adds the bounds of each run of kRun items of [first, last) (faces or runs) to `out`.
template <class It>
void add_bounds_of_runs(It first, It last, std::vector<Bounds>& out) {
  for (It i = first; i < last; i += std::min<std::ptrdiff_t>(kRun, last - i)) {
    Bounds b{i->low, i->high};
    for (It k = std::next(i); k < std::min(i + kRun, last); ++k) {
      b.low.setMin(k->low);
      b.high.setMax(k->high);
    }
    out.push_back(b);
  }
}

}  // namespace engine::kept_faces
