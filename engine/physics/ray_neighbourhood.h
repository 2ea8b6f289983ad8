#pragma once
// Short rays cast again and again in one small part of the world (a car's wheels, step
// after step) meet the same few resting pieces: the road, the ground, a tile of scenery.
// A neighbourhood finds those pieces once around the first ray, and the faces of their
// triangle meshes and height grids near it, and tests the following rays against those
// alone, until a ray leaves it or a resting piece is added, removed or moved (the world's
// resting version goes up). Moving bodies are tested on every ray at their current bounds.
//
// It finds what Bullet's own world ray test finds: every body whose bounds the ray meets
// is tested against the same closest-hit callback, by Bullet's test for its shape, and
// a mesh's or grid's faces by Bullet's face test, in the ray's frame of that shape, each
// face whose bounds meet the ray's box (Bullet's walk of the tree or grid hands over those
// the ray passes, and a few more). Only the order in which bodies and faces are tested can
// differ, which matters for two hits at exactly the same distance alone.
#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/kept_faces.h"

namespace engine {

class RayNeighbourhood {
 public:
  RayNeighbourhood();

  // Casts the segment from -> to (world) through `world`, as world.rayTest would. Rays
  // longer than a neighbourhood is meant for go to world.rayTest itself.
  void ray_test(btCollisionWorld& world, uint64_t resting_version, const btVector3& from, const btVector3& to,
                btCollisionWorld::RayResultCallback& callback);

  // A piece that only moves when its owner moves it (static, not kinematic: Bullet marks
  // a kinematic body of no mass static as well).
  static bool resting(const btCollisionObject& o) { return o.isStaticObject() && !o.isKinematicObject(); }

 private:
  using Face = kept_faces::Face;
  using Bounds = kept_faces::Bounds;
  struct Piece {
    btCollisionObject* object;
    bool faces = false;  // a mesh or grid whose faces near the rays are kept
    // Its faces in the order its shape hands them over, with the bounds of each run of
    // kRun faces and of each run of kRun runs (faces next to each other lie near each
    // other, so most runs are passed over at once).
    size_t first_face = 0, face_count = 0;
    size_t first_run = 0, run_count = 0;
    size_t first_group = 0;
  };
  static constexpr size_t kRun = kept_faces::kRun;

  bool covers(const btCollisionWorld& world, const btVector3& low, const btVector3& high, uint64_t version) const;
  void gather(btCollisionWorld& world, uint64_t version, const btVector3& low, const btVector3& high);
  void keep_faces(Piece& piece);
  void test_faces(const Piece& piece, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& callback) const;

  bool valid_ = false;
  uint64_t version_ = 0;
  int objects_ = 0;       // how many bodies the world had
  btVector3 low_, high_;  // the box the resting pieces were found in, world
  std::vector<Piece> resting_;
  std::vector<btCollisionObject*> moving_;
  std::vector<Face> faces_;
  std::vector<Bounds> runs_, groups_;
};

}  // namespace engine
