#pragma once
// The ground's grid of heights, keeping the faces near the last box it was asked about.
// A car's body asks about the few metres of ground under it every step (for contacts);
// those questions are answered from the kept faces, and the grid is read again only when
// a box leaves the kept one. Where the ground lies below the body, runs of kept faces are
// passed over at once instead of making every face of every cell the box covers.
//
// The faces handed over are Bullet's: those whose bounds meet the box, in the order the
// grid hands them over, with the same corners and numbers. (The grid hands over every
// face of the cells the box covers; each callback Bullet uses first tests the face's
// bounds against the box and drops the others.)
#include <atomic>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/kept_faces.h"

namespace engine {

class KeptFacesGrid : public btHeightfieldTerrainShape {
 public:
  // As btHeightfieldTerrainShape(columns, rows, heights, low, high, 1, false).
  KeptFacesGrid(int columns, int rows, const float* heights, float low, float high);

  void processAllTriangles(btTriangleCallback* callback, const btVector3& low, const btVector3& high) const override;

 private:
  using Face = kept_faces::Face;
  using Bounds = kept_faces::Bounds;
  static constexpr size_t kRun = kept_faces::kRun;
  void gather(const btVector3& low, const btVector3& high) const;

  mutable bool kept_ = false;
  mutable btVector3 low_, high_;
  mutable std::vector<Face> faces_;
  mutable std::vector<Bounds> runs_, groups_;
  // A grid may be shared by worlds on different threads: one at a time uses the kept
  // faces, any other reads the grid.
  mutable std::atomic<bool> busy_{false};
};

}  // namespace engine
