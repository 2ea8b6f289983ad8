#pragma once
// A triangle mesh on Bullet's tree of faces that keeps the faces near the last ray asked
// about. A race casts its wheels' rays into the same few metres of road step after step;
// those are answered from the kept faces, and the tree is walked again only when a ray
// leaves the kept box.
//
// The faces handed over for a ray are the ones whose bounds meet the ray's box, in the
// order of the tree, with the corners, part and face number the tree gives; Bullet's own
// face test (the caller's callback) decides what is hit, as it does after a walk of the
// tree (which hands over the faces whose coarser, rounded bounds meet the ray).
#include <atomic>
#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

namespace engine {

class CachingMeshShape : public btBvhTriangleMeshShape {
 public:
  // As btBvhTriangleMeshShape(faces, true, build_tree): without the tree, one is given
  // with setOptimizedBvh before use.
  CachingMeshShape(btStridingMeshInterface* faces, bool build_tree);

  // The shape as a CachingMeshShape, or nullptr when it is another kind.
  static const CachingMeshShape* of(const btCollisionShape* shape);

  // The faces a segment (in the shape's frame) may hit, to `callback` (as performRaycast,
  // which Bullet's own world ray test calls, would hand them).
  void ray_faces(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const;

 private:
  struct Face {
    btVector3 corner[3];
    btVector3 low, high;  // its bounds, a little wider (see kSlack)
    int part, index;
  };
  struct Bounds {
    btVector3 low, high;
  };
  static constexpr size_t kRun = 8;
  void faces_in(btTriangleCallback* callback, const btVector3& low, const btVector3& high) const;
  void gather(const btVector3& low, const btVector3& high) const;

  // The kept box and its faces in the tree's order, with the bounds of each run of kRun
  // faces and of each run of kRun runs.
  mutable bool kept_ = false;
  mutable btVector3 low_, high_;
  mutable std::vector<Face> faces_;
  mutable std::vector<Bounds> runs_, groups_;
  // A shape may be shared by worlds on different threads: only one at a time uses the
  // kept faces, any other asks the tree.
  mutable std::atomic<bool> busy_{false};
};

}  // namespace engine
