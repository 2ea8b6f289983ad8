#include "engine/physics/ray_neighbourhood.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

namespace engine {

namespace {

// A ray longer than this along any axis is cast through the whole world.
constexpr btScalar kLongestRay = 4.0f;
// How far around the first ray the pieces and faces are found: a car at racing speed
// crosses it in a dozen steps.
constexpr btScalar kReach = 6.0f;

// What Bullet's world ray test hands the face hits of a mesh or grid to: the hit in world
// terms, with the part and face that were hit.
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

// The shapes whose rays Bullet tests face by face with the callback above.
bool has_faces(const btCollisionShape& shape) {
  return shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE || shape.getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
}

}  // namespace

RayNeighbourhood::RayNeighbourhood() {
  // Room for a crowded part of a course, so that finding the pieces again makes no new memory.
  resting_.reserve(64);
  moving_.reserve(64);
  faces_.reserve(2048);
  runs_.reserve(2048 / kRun + 8);
  groups_.reserve(2048 / kRun / kRun + 8);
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
  faces_.clear();
  runs_.clear();
  groups_.clear();
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) continue;
    if (!resting(*o)) {
      moving_.push_back(o);
    } else if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, low_, high_)) {
      Piece p{o};
      if (has_faces(*o->getCollisionShape())) keep_faces(p);
      resting_.push_back(p);
    }
  }
}

void RayNeighbourhood::keep_faces(Piece& piece) {
  piece.faces = true;
  // The box in the shape's own frame.
  const btTransform to_shape = piece.object->getWorldTransform().inverse();
  btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
  for (int c = 0; c < 8; ++c) {
    const btVector3 corner((c & 1) ? high_.x() : low_.x(), (c & 2) ? high_.y() : low_.y(),
                           (c & 4) ? high_.z() : low_.z());
    const btVector3 p = to_shape * corner;
    low.setMin(p);
    high.setMax(p);
  }
  kept_faces::Collector collect(faces_);
  piece.first_face = faces_.size();
  static_cast<const btConcaveShape*>(piece.object->getCollisionShape())->processAllTriangles(&collect, low, high);
  piece.face_count = faces_.size() - piece.first_face;
  piece.first_run = runs_.size();
  kept_faces::add_bounds_of_runs(faces_.begin() + std::ptrdiff_t(piece.first_face), faces_.end(), runs_);
  piece.run_count = runs_.size() - piece.first_run;
  piece.first_group = groups_.size();
  kept_faces::add_bounds_of_runs(runs_.begin() + std::ptrdiff_t(piece.first_run), runs_.end(), groups_);
}

void RayNeighbourhood::test_faces(const Piece& p, const btVector3& from, const btVector3& to,
                                  btCollisionWorld::RayResultCallback& callback) const {
  // Bullet's test of a mesh or grid: the ray in the shape's frame, the closest hit so far
  // as the limit, each face the ray may meet tested by Bullet's face test.
  const btTransform& placement = p.object->getWorldTransform();
  const btTransform to_shape = placement.inverse();
  const btVector3 from_local = to_shape * from;
  const btVector3 to_local = to_shape * to;
  btVector3 low = from_local, high = from_local;
  low.setMin(to_local);
  high.setMax(to_local);
  FaceHits hits(from_local, to_local, callback, p.object, placement);
  hits.m_hitFraction = callback.m_closestHitFraction;
  const Face* faces = faces_.data() + p.first_face;
  const Bounds* runs = runs_.data() + p.first_run;
  const Bounds* groups = groups_.data() + p.first_group;
  for (size_t g = 0; g < p.run_count; g += kRun) {
    if (!TestAabbAgainstAabb2(groups[g / kRun].low, groups[g / kRun].high, low, high)) continue;
    for (size_t r = g; r < std::min(g + kRun, p.run_count); ++r) {
      if (!TestAabbAgainstAabb2(runs[r].low, runs[r].high, low, high)) continue;
      for (size_t i = r * kRun; i < std::min((r + 1) * kRun, p.face_count); ++i) {
        const Face& f = faces[i];
        if (!TestAabbAgainstAabb2(f.low, f.high, low, high)) continue;
        btVector3 corner[3] = {f.corner[0], f.corner[1], f.corner[2]};
        hits.processTriangle(corner, f.part, f.index);
      }
    }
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
    if (p.faces)
      test_faces(p, from, to, callback);
    else
      btCollisionWorld::rayTestSingle(from_t, to_t, p.object, p.object->getCollisionShape(),
                                      p.object->getWorldTransform(), callback);
  }
}

}  // namespace engine
