#pragma once
// Short rays cast again and again in one small part of the world (a car's wheels, step
// after step) meet the same few resting pieces: the road, the ground, a tile of scenery.
// A neighbourhood finds those pieces once around the first ray and tests the following
// rays against them alone, until a ray leaves it or a resting piece is added, removed or
// moved (the world's resting version goes up). Moving bodies are tested on every ray at
// their current bounds.
//
// It finds what Bullet's own world ray test finds: every body whose bounds the ray meets
// is tested, with Bullet's tests, against the same closest-hit callback (a CachingMeshShape
// hands over its faces near the ray from what it keeps). Only the order of different
// bodies can differ, which matters for two hits at exactly the same distance alone.
#include <cstdint>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {

class CachingMeshShape;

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
  struct Piece {
    btCollisionObject* object;
    const CachingMeshShape* mesh;  // its shape when that keeps its faces near the rays
  };

  bool covers(const btCollisionWorld& world, const btVector3& low, const btVector3& high, uint64_t version) const;
  void gather(btCollisionWorld& world, uint64_t version, const btVector3& low, const btVector3& high);

  bool valid_ = false;
  uint64_t version_ = 0;
  int objects_ = 0;       // how many bodies the world had
  btVector3 low_, high_;  // the box the resting pieces were found in, world
  std::vector<Piece> resting_;
  std::vector<btCollisionObject*> moving_;
};

}  // namespace engine
