#include "engine/physics/ray_neighbourhood.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/caching_mesh_shape.h"

namespace engine {

namespace {

// A ray longer than this along any axis is cast through the whole world.
constexpr btScalar kLongestRay = 4.0f;
// How far around the first ray the pieces are found: a car at racing speed crosses it in
// a dozen steps.
constexpr btScalar kReach = 8.0f;

// What Bullet's world ray test hands a mesh's face hits to: the hit in world terms, with
// the part and face that were hit.
struct FaceHits : btTriangleRaycastCallback {
  FaceHits(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
           const btCollisionObject* object, const btTransform& placement)
      : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object), placement(placement) {}
  btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int index) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = part;
    info.m_triangleIndex = index;
    btCollisionWorld::LocalRayResult hit(object, &info, placement.getBasis() * normal, fraction);
    return result.addSingleResult(hit, true);
  }
  btCollisionWorld::RayResultCallback& result;
  const btCollisionObject* object;
  const btTransform& placement;
};

btTransform at(const btVector3& p) {
  btTransform t;
  t.setIdentity();
  t.setOrigin(p);
  return t;
}

}  // namespace

RayNeighbourhood::RayNeighbourhood() {
  // Room for a crowded part of a course, so that finding the pieces again makes no new memory.
  resting_.reserve(64);
  moving_.reserve(64);
}

bool RayNeighbourhood::covers(const btCollisionWorld& world, const btVector3& low, const btVector3& high,
                              uint64_t version) const {
  return valid_ && version == version_ && world.getNumCollisionObjects() == objects_ && low.x() >= low_.x() &&
         low.y() >= low_.y() && low.z() >= low_.z() && high.x() <= high_.x() && high.y() <= high_.y() &&
         high.z() <= high_.z();
}

void RayNeighbourhood::gather(btCollisionWorld& world, uint64_t version, const btVector3& low,
                              const btVector3& high) {
  valid_ = true;
  version_ = version;
  objects_ = world.getNumCollisionObjects();
  const btVector3 reach(kReach, kReach, kReach);
  low_ = low - reach;
  high_ = high + reach;
  resting_.clear();
  moving_.clear();
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) continue;
    if (!resting(*o))
      moving_.push_back(o);
    else if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, low_, high_))
      resting_.push_back({o, CachingMeshShape::of(o->getCollisionShape())});
  }
}

void RayNeighbourhood::ray_test(btCollisionWorld& world, uint64_t resting_version, const btVector3& from,
                                const btVector3& to, btCollisionWorld::RayResultCallback& callback) {
  btVector3 low = from, high = from;
  low.setMin(to);
  high.setMax(to);
  const btVector3 extent = high - low;
  if (extent.x() > kLongestRay || extent.y() > kLongestRay || extent.z() > kLongestRay) {
    world.rayTest(from, to, callback);
    return;
  }
  if (!covers(world, low, high, resting_version)) gather(world, resting_version, low, high);
  const btTransform from_t = at(from), to_t = at(to);
  // As Bullet's world ray test: each body whose bounds the ray meets and that the callback
  // wants, until a hit at the very start.
  auto wanted = [&](btCollisionObject* o) {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    return TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, low, high) &&
           callback.needsCollision(o->getBroadphaseHandle());
  };
  for (btCollisionObject* o : moving_) {
    if (callback.m_closestHitFraction == btScalar(0)) return;
    if (wanted(o)) btCollisionWorld::rayTestSingle(from_t, to_t, o, o->getCollisionShape(), o->getWorldTransform(), callback);
  }
  for (const Piece& p : resting_) {
    if (callback.m_closestHitFraction == btScalar(0)) return;
    if (!wanted(p.object)) continue;
    const btTransform& placement = p.object->getWorldTransform();
    if (!p.mesh) {
      btCollisionWorld::rayTestSingle(from_t, to_t, p.object, p.object->getCollisionShape(), placement, callback);
      continue;
    }
    // Bullet's test of a mesh: the ray in the mesh's frame, the closest hit so far as the
    // limit, each face it may hit tested by Bullet's face test.
    const btTransform to_mesh = placement.inverse();
    const btVector3 from_local = to_mesh * from_t.getOrigin();
    const btVector3 to_local = to_mesh * to_t.getOrigin();
    FaceHits hits(from_local, to_local, callback, p.object, placement);
    hits.m_hitFraction = callback.m_closestHitFraction;
    p.mesh->ray_faces(&hits, from_local, to_local);
  }
}

}  // namespace engine
