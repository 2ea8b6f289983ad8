#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_memory.h"
#include "engine/physics/ray_neighbourhood.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// Collision groups. Static pieces never test against each other or against kinematic
// obstacles; triggers see everything that moves.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 16;
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger;
constexpr int kMaskStatic = kGroupDynamic;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;

// Bodies closer than this count as touching (Bullet keeps contact points a little apart).
constexpr btScalar kTouchDistance = 0.01f;

// Skips pairs within one body: a trigger riding on a car must not report the car itself.
// User index = entry id; user index 2 = the id of the body a trigger rides on (0: none).
struct SameBodyFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int ra = a->getUserIndex2(), rb = b->getUserIndex2();
    if (ra != 0 && (ra == b->getUserIndex() || ra == rb)) return false;
    if (rb != 0 && rb == a->getUserIndex()) return false;
    return true;
  }
};

btTransform offset(const glm::vec3& v) {
  return btTransform(btQuaternion::getIdentity(), to_bt(v));
}

template <typename T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool is_identity(const btTransform& t) {
  return t.getOrigin().fuzzyZero() && std::abs(t.getRotation().w()) > 0.9999999f;
}

}  // namespace

struct PhysicsWorld::Entry {
  // What every step's walk over the pieces reads comes first (see sync_placements).
  GameObject* owner = nullptr;  // the object whose placement the body has
  Collider* trigger = nullptr;  // trigger entries
  // What the placement below was read from, so a piece that did not move is seen as such
  // without working out its world placement: the owner's local placement and its parent's
  // world version. Cleared whenever the placement is set any other way.
  struct Seen {
    bool valid = false;
    const Transform* parent = nullptr;
    uint64_t parent_version = 0;
    glm::vec3 local_position{0.0f};
    glm::quat local_rotation{1, 0, 0, 0};
  } seen;
  bool in_bullet = false;
  bool moving = false;  // integrated by Bullet (dynamic and not frozen)
  Kind kind = Kind::fixed;
  uint32_t id = 0;
  glm::vec3 placed_position{0.0f};
  glm::quat placed_rotation{1, 0, 0, 0};

  ObjectRef ref;
  RigidBody* body = nullptr;    // dynamic and kinematic entries
  uint32_t root = 0;            // a trigger riding on a body: that body's entry id
  std::vector<Collider*> colliders;
  std::vector<float> child_friction;                      // per compound child
  std::vector<uint8_t> child_surface;                     // per compound child
  std::vector<const PhysicsMesh*> child_mesh;             // per compound child, or null
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // owned; mesh shapes are shared
  btCollisionShape* shape = nullptr;
  bool compound = false;
  std::unique_ptr<btCollisionObject> object;
  glm::vec3 com{0.0f};
  btVector3 inertia{1, 1, 1};

  btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
  btTransform body_transform(const glm::vec3& p, const glm::quat& q) const {
    return to_bt(p, q) * offset(com);
  }
};

PhysicsWorld::PhysicsWorld() {
  // Bullet's small blocks come from a pool, so new contacts in a race reuse old memory.
  physics_memory::reserve();
  // Bullet keeps pools of contact records and pair handlers made up front (4096 of each,
  // 4.4 MB, by default). A race has a few pairs touching at once (a car on a road: under
  // ten); beyond the pool Bullet takes memory as it goes, so this is room, not a limit.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  {
    // The bounds of a moving body are kept a little ahead of it (half its size along its
    // way), so a car or a sliding block is refiled among the scenery every few steps
    // rather than in every step.
    auto dbvt = std::make_unique<btDbvtBroadphase>();
    dbvt->m_prediction = 0.5f;
    broadphase_ = std::move(dbvt);
  }
  solver_ = physics_memory::make_solver();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  filter_ = std::make_unique<SameBodyFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(btVector3(0, -9.81f, 0));
  // Bullet refreshes the bounds of bodies that move; sync_placements refreshes those of
  // static pieces and triggers when their objects are moved, so the hundreds of pieces of
  // scenery that never move cost nothing per step.
  world_->setForceUpdateAllAabbs(false);
  link_ = std::make_shared<PhysicsWorld*>(this);
  near_ = std::make_unique<RayNeighbourhood>();
  // Room for a race's contacts from the start, so the steps that follow make no new memory.
  constexpr size_t kContacts = 128;
  touching_.reserve(kContacts);
  touches_now_.reserve(kContacts);
  events_.reserve(kContacts * 2);
  listener_ids_.reserve(16);
}

PhysicsWorld::~PhysicsWorld() {
  detach();
  *link_ = nullptr;
  for (auto& [id, e] : entries_) {
    remove_from_bullet(*e);
    if (e->body) e->body->body_ = nullptr;
  }
  entries_.clear();
  entry_list_valid_ = false;
  for (Collider* c : colliders_) c->world_ = nullptr;
  for (RigidBody* b : bodies_) {
    b->world_ = nullptr;
    b->body_ = nullptr;
  }
}

void PhysicsWorld::attach(Engine& engine) {
  detach();
  engine_ = &engine;
  engine.services.put<PhysicsWorld>(this);
  link_ = std::make_shared<PhysicsWorld*>(this);
  engine.hooks.physics_step.push_back([link = link_](float seconds) {
    if (*link) (*link)->step(seconds);
  });
}

void PhysicsWorld::detach() {
  if (!engine_) return;
  *link_ = nullptr;
  if (engine_->services.get<PhysicsWorld>() == this) engine_->services.remove<PhysicsWorld>();
  engine_ = nullptr;
}

glm::vec3 PhysicsWorld::gravity() const {
  return to_glm(world_->getGravity());
}

void PhysicsWorld::set_gravity(const glm::vec3& g) {
  world_->setGravity(to_bt(g));
  for (auto& [id, e] : entries_)
    if (e->moving && e->body && e->body->use_gravity) e->rigid()->setGravity(to_bt(g));
}

// ---------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::add_collider(Collider& c) {
  if (std::find(colliders_.begin(), colliders_.end(), &c) != colliders_.end()) return;
  colliders_.push_back(&c);
  c.world_ = this;
  dirty_ = true;
}

void PhysicsWorld::remove_collider(Collider& c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  c.world_ = nullptr;
  // Drop the body it was part of now, before its object goes; the rest of that body is
  // rebuilt in the next sync.
  std::vector<uint32_t> hit;
  for (auto& [id, e] : entries_)
    if (e->trigger == &c ||
        std::find(e->colliders.begin(), e->colliders.end(), &c) != e->colliders.end())
      hit.push_back(id);
  for (uint32_t id : hit) destroy_entry(id, true);
  dirty_ = true;
}

void PhysicsWorld::collider_changed(Collider& c) {
  // Rebuild whatever holds the collider (its owner may have changed with is_trigger).
  std::vector<uint32_t> hit;
  for (auto& [id, e] : entries_)
    if (e->trigger == &c ||
        std::find(e->colliders.begin(), e->colliders.end(), &c) != e->colliders.end())
      hit.push_back(id);
  for (uint32_t id : hit) destroy_entry(id, true);
  dirty_ = true;
}

void PhysicsWorld::add_body(RigidBody& b) {
  if (std::find(bodies_.begin(), bodies_.end(), &b) != bodies_.end()) return;
  bodies_.push_back(&b);
  b.world_ = this;
  // Colliders that were static pieces of this object (or of its children) now belong
  // to the new body.
  std::vector<uint32_t> hit;
  for (auto& [id, e] : entries_)
    if (e->kind == Kind::fixed || e->kind == Kind::trigger) hit.push_back(id);
  for (uint32_t id : hit) {
    Entry& e = *entries_.at(id);
    for (const Transform* t = &e.owner->transform(); t; t = t->parent())
      if (&t->object() == &b.object()) {
        destroy_entry(id, false);
        break;
      }
  }
  dirty_ = true;
}

void PhysicsWorld::remove_body(RigidBody& b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
  if (Entry* e = entry_of(b)) destroy_entry(e->id, true);
  // Triggers riding on it are re-homed too.
  std::vector<uint32_t> hit;
  for (auto& [id, e] : entries_)
    if (e->kind == Kind::trigger && e->root != 0 && !entries_.count(e->root)) hit.push_back(id);
  for (uint32_t id : hit) destroy_entry(id, false);
  b.world_ = nullptr;
  b.body_ = nullptr;
  dirty_ = true;
}

PhysicsWorld::Entry* PhysicsWorld::entry_of(RigidBody& b) {
  for (auto& [id, e] : entries_)
    if (e->body == &b) return e.get();
  return nullptr;
}

GameObject* PhysicsWorld::owner_of(const Collider& c) const {
  for (const Transform* t = &c.object().transform(); t; t = t->parent())
    for (RigidBody* b : bodies_)
      if (&b->object() == &t->object()) return &t->object();
  return &c.object();
}

// ---------------------------------------------------------------------------------------
// Building bodies

void PhysicsWorld::rebuild() {
  if (!dirty_) return;
  dirty_ = false;

  struct Want {
    GameObject* owner;
    RigidBody* body;
    Collider* trigger;
    std::vector<Collider*> colliders;
  };
  std::vector<Want> wants;
  auto want_for = [&](GameObject* owner, Collider* trigger) -> Want& {
    for (Want& w : wants)
      if (w.owner == owner && w.trigger == trigger) return w;
    wants.push_back({owner, nullptr, trigger, {}});
    return wants.back();
  };
  for (RigidBody* b : bodies_) want_for(&b->object(), nullptr).body = b;
  for (Collider* c : colliders_) {
    if (c->is_trigger) {
      want_for(&c->object(), c).colliders.push_back(c);
    } else {
      GameObject* owner = owner_of(*c);
      want_for(owner, nullptr).colliders.push_back(c);
    }
  }

  // Keep entries that still match; drop the others.
  std::vector<bool> satisfied(wants.size(), false);
  std::vector<uint32_t> drop;
  for (auto& [id, e] : entries_) {
    bool keep = false;
    for (size_t i = 0; i < wants.size(); ++i) {
      const Want& w = wants[i];
      if (!satisfied[i] && w.owner == e->owner && w.trigger == e->trigger && w.body == e->body &&
          w.colliders == e->colliders) {
        satisfied[i] = keep = true;
        break;
      }
    }
    if (!keep) drop.push_back(id);
  }
  for (uint32_t id : drop) destroy_entry(id, true);

  // Bodies first, so triggers riding on them know their ids.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < wants.size(); ++i) {
      const Want& w = wants[i];
      if (satisfied[i] || (pass == 0) != (w.trigger == nullptr)) continue;
      if (!w.body && w.colliders.empty()) continue;
      auto e = build_entry(*w.owner, w.body, w.trigger, w.colliders);
      if (!e) continue;
      uint32_t id = e->id;
      entries_[id] = std::move(e);
      entry_list_valid_ = false;
      add_to_bullet(*entries_[id]);
    }
}

std::unique_ptr<PhysicsWorld::Entry> PhysicsWorld::build_entry(
    GameObject& owner, RigidBody* body, Collider* trigger,
    const std::vector<Collider*>& colliders) {
  auto e = std::make_unique<Entry>();
  e->id = next_id_++;
  e->owner = &owner;
  e->ref = owner.ref();
  e->body = body;
  e->trigger = trigger;
  e->colliders = colliders;
  if (trigger) {
    e->kind = Kind::trigger;
    for (const Transform* t = &owner.transform(); t && e->root == 0; t = t->parent())
      for (auto& [id, other] : entries_)
        if (other->body && other->owner == &t->object()) {
          e->root = id;
          break;
        }
  } else if (body) {
    e->kind = body->is_kinematic ? Kind::kinematic : Kind::dynamic;
    e->com = body->center_of_mass;
  }

  // Shapes, placed relative to the owner (and to the centre of mass for bodies).
  const glm::mat4 owner_inv =
      glm::inverse(glm::translate(glm::mat4(1.0f), owner.transform().position()) *
                   glm::mat4_cast(owner.transform().rotation()));
  std::vector<std::pair<btCollisionShape*, btTransform>> parts;
  for (Collider* c : colliders) {
    btCollisionShape* s = nullptr;
    switch (c->shape) {
      case ColliderShape::box: {
        glm::vec3 h = glm::max(c->size * 0.5f, glm::vec3(0.005f));
        e->shapes.push_back(std::make_unique<btBoxShape>(to_bt(h)));
        s = e->shapes.back().get();
        break;
      }
      case ColliderShape::sphere:
        e->shapes.push_back(std::make_unique<btSphereShape>(std::max(c->radius, 0.005f)));
        s = e->shapes.back().get();
        break;
      case ColliderShape::capsule: {
        float r = std::max(c->radius, 0.005f);
        float straight = std::max(c->height - 2.0f * r, 0.0f);
        e->shapes.push_back(std::make_unique<btCapsuleShape>(r, straight));
        s = e->shapes.back().get();
        break;
      }
      case ColliderShape::mesh:
        if (!c->mesh || c->mesh->empty()) continue;
        if (e->kind == Kind::dynamic) {
          Log::warn("physics", "a triangle mesh cannot be part of a dynamic body; " + owner.name() +
                                   " ignores it");
          continue;
        }
        s = c->mesh->shape();
        break;
    }
    // Collider frame relative to the owner.
    glm::quat rel_q =
        glm::inverse(owner.transform().rotation()) * c->object().transform().rotation();
    glm::vec3 rel_p = glm::vec3(owner_inv * glm::vec4(c->object().transform().position(), 1.0f));
    btTransform local = to_bt(rel_p, rel_q) * to_bt(c->center, c->orientation);
    if (e->kind != Kind::trigger) local = offset(-e->com) * local;
    parts.emplace_back(s, local);
    e->child_friction.push_back(c->friction);
    e->child_surface.push_back(c->surface);
    e->child_mesh.push_back(c->shape == ColliderShape::mesh ? c->mesh.get() : nullptr);
  }
  if (parts.size() == 1 && is_identity(parts[0].second)) {
    e->shape = parts[0].first;
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, int(parts.size()));
    for (auto& [s, t] : parts) compound->addChildShape(t, s);
    e->shape = compound.get();
    e->compound = true;
    e->shapes.push_back(std::move(compound));
  }

  const glm::vec3 p = owner.transform().position();
  const glm::quat q = owner.transform().rotation();
  if (e->kind == Kind::trigger) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(e->shape);
    obj->setWorldTransform(to_bt(p, q));
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    obj->setCollisionFlags(
        btCollisionObject::CF_NO_CONTACT_RESPONSE |
        (e->root ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    // A trigger standing on its own rests like static scenery (its bounds are refreshed
    // when it is moved); one riding on a body moves with it every step.
    obj->forceActivationState(e->root ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    e->object = std::move(obj);
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e->shape);
    info.m_startWorldTransform = e->body_transform(p, q);
    if (!colliders.empty()) {
      info.m_friction = colliders.front()->friction;
      info.m_restitution = colliders.front()->restitution;
    }
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    e->object = std::move(rb);
  }
  e->object->setUserPointer(e.get());
  e->object->setUserIndex(int(e->id));
  e->object->setUserIndex2(int(e->root));
  e->placed_position = p;
  e->placed_rotation = q;
  if (e->body) e->body->body_ = e->rigid();
  configure_body(*e);
  return e;
}

void PhysicsWorld::configure_body(Entry& e) {
  btRigidBody* rb = e.rigid();
  if (!rb) return;
  bool was_in = e.in_bullet;
  if (was_in) remove_from_bullet(e);
  RigidBody* b = e.body;
  e.moving = e.kind == Kind::dynamic && b && !b->frozen_;
  int flags = rb->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (e.moving) {
    float mass = std::max(b->mass, 1e-4f);
    if (b->inertia.x > 0 && b->inertia.y > 0 && b->inertia.z > 0)
      e.inertia = to_bt(b->inertia);
    else if (e.colliders.empty() ||
             (e.compound && static_cast<btCompoundShape*>(e.shape)->getNumChildShapes() == 0))
      e.inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
    else
      e.shape->calculateLocalInertia(mass, e.inertia);
    rb->setCollisionFlags(flags);
    rb->setMassProps(mass, e.inertia);
    rb->updateInertiaTensor();
    rb->setDamping(b->linear_damping, b->angular_damping);
    rb->setFlags(b->use_gravity ? rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                : rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(b->use_gravity ? world_->getGravity() : btVector3(0, 0, 0));
    rb->setLinearVelocity(to_bt(b->held_velocity_));
    rb->setAngularVelocity(to_bt(b->held_angular_velocity_));
    rb->forceActivationState(DISABLE_DEACTIVATION);
    if (b->continuous_collision) {
      btVector3 c;
      btScalar r;
      e.shape->getBoundingSphere(c, r);
      rb->setCcdMotionThreshold(r * 0.5f);
      rb->setCcdSweptSphereRadius(r * 0.4f);
    }
  } else {
    bool kinematic = e.kind != Kind::fixed;  // a frozen dynamic body still blocks others
    rb->setCollisionFlags(flags | (kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                             : btCollisionObject::CF_STATIC_OBJECT));
    rb->setMassProps(0, btVector3(0, 0, 0));
    rb->updateInertiaTensor();
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    rb->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }
  if (was_in) add_to_bullet(e);
}

void PhysicsWorld::add_to_bullet(Entry& e) {
  if (e.in_bullet || !e.object) return;
  if (!e.owner->active() || (e.trigger && !e.trigger->enabled)) return;
  if (btRigidBody* rb = e.rigid()) {
    int group, mask;
    if (e.moving) {
      group = kGroupDynamic;
      mask = kMaskDynamic;
    } else if (e.kind == Kind::fixed) {
      group = kGroupStatic;
      mask = kMaskStatic;
    } else {
      group = kGroupKinematic;
      mask = kMaskKinematic;
    }
    world_->addRigidBody(rb, group, mask);
    // addRigidBody sets the world's gravity on every dynamic body.
    if (e.moving && e.body && !e.body->use_gravity) rb->setGravity(btVector3(0, 0, 0));
  } else {
    world_->addCollisionObject(e.object.get(), kGroupTrigger, kMaskTrigger);
  }
  e.in_bullet = true;
  ++resting_version_;
}

void PhysicsWorld::remove_from_bullet(Entry& e) {
  if (!e.in_bullet) return;
  if (btRigidBody* rb = e.rigid())
    world_->removeRigidBody(rb);
  else
    world_->removeCollisionObject(e.object.get());
  e.in_bullet = false;
  ++resting_version_;
}

void PhysicsWorld::destroy_entry(uint32_t id, bool keep_motion_in_component) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = *it->second;
  if (e.body) {
    if (keep_motion_in_component && e.moving) {
      e.body->held_velocity_ = to_glm(e.rigid()->getLinearVelocity());
      e.body->held_angular_velocity_ = to_glm(e.rigid()->getAngularVelocity());
    }
    e.body->body_ = nullptr;
  }
  remove_from_bullet(e);
  for (auto p = touching_.begin(); p != touching_.end();)
    p = (p->first.first == id || p->first.second == id) ? touching_.erase(p) : std::next(p);
  entries_.erase(it);
  entry_list_valid_ = false;
  dirty_ = true;
}

// The entries in id order as a plain list: the per-step walks go through it rather than
// through the map's nodes.
const std::vector<PhysicsWorld::Entry*>& PhysicsWorld::entry_list() {
  if (!entry_list_valid_) {
    entry_list_.clear();
    for (auto& [id, e] : entries_) entry_list_.push_back(e.get());
    entry_list_valid_ = true;
    ++list_generation_;
  }
  return entry_list_;
}

// The (last) non-trigger body of an object, remembered for the object asked last: a car
// casts its wheel rays ignoring itself several times a step.
const btCollisionObject* PhysicsWorld::body_of(const GameObject* owner) {
  const std::vector<Entry*>& list = entry_list();
  if (owner != ignored_owner_ || list_generation_ != ignored_generation_) {
    ignored_owner_ = owner;
    ignored_generation_ = list_generation_;
    ignored_object_ = nullptr;
    for (const Entry* e : list)
      if (e->owner == owner && e->kind != Kind::trigger) ignored_object_ = e->object.get();
  }
  return ignored_object_;
}

void PhysicsWorld::body_changed(RigidBody& b) {
  Entry* e = entry_of(b);
  if (!e) return;
  btRigidBody* rb = e->rigid();
  // The motion it had is what it gets back when it moves again.
  if (e->moving || e->kind == Kind::kinematic) {
    b.held_velocity_ = to_glm(rb->getLinearVelocity());
    b.held_angular_velocity_ = to_glm(rb->getAngularVelocity());
  }
  Kind kind = b.is_kinematic ? Kind::kinematic : Kind::dynamic;
  if (kind != e->kind && kind == Kind::dynamic) {
    for (Collider* c : e->colliders)
      if (c->shape == ColliderShape::mesh) {  // a mesh body cannot become dynamic: rebuild
        destroy_entry(e->id, false);
        return;
      }
  }
  e->kind = kind;
  configure_body(*e);
}

void PhysicsWorld::push_placement(RigidBody& b) {
  Entry* e = entry_of(b);
  if (!e) return;
  btRigidBody* rb = e->rigid();
  e->placed_position = b.object().transform().position();
  e->placed_rotation = b.object().transform().rotation();
  e->seen.valid = false;
  btTransform t = e->body_transform(e->placed_position, e->placed_rotation);
  rb->setWorldTransform(t);
  rb->setInterpolationWorldTransform(t);  // a teleport: kinematic bodies gain no speed
  if (e->in_bullet) world_->updateSingleAabb(rb);
  if (RayNeighbourhood::resting(*rb)) ++resting_version_;
}

// ---------------------------------------------------------------------------------------
// The step

void PhysicsWorld::sync() {
  rebuild();
  sync_placements();
}

void PhysicsWorld::sync_placements() {
  // Pieces of scenery come in runs under one parent: its state is read once per run (the
  // loop itself moves nothing, so it holds for the whole walk).
  const Transform* parent_read = nullptr;
  bool parent_active = true;
  uint64_t parent_version = 0;
  for (Entry* ep : entry_list()) {
    Entry& e = *ep;
    const Transform& tr = e.owner->transform();
    const Transform* parent = tr.parent();
    if (parent && parent != parent_read) {
      parent_read = parent;
      parent_active = parent->object().active();
      parent_version = parent->world_version();
    }
    bool active = e.owner->active_self() && (!parent || parent_active) && (!e.trigger || e.trigger->enabled);
    if (!active) {
      remove_from_bullet(e);
      continue;
    }
    // Most pieces stand still: the same local placement under an unchanged parent. (Compared
    // bit for bit: a placement equal but for the sign of a zero is just worked out again.)
    if (e.in_bullet && e.seen.valid && e.seen.parent == parent && same_bits(e.seen.local_position, tr.local_position) &&
        same_bits(e.seen.local_rotation, tr.local_rotation) && (!parent || e.seen.parent_version == parent_version))
      continue;
    const glm::vec3 p = tr.position();
    const glm::quat q = tr.rotation();
    e.seen = {true, parent, parent ? parent_version : 0, tr.local_position, tr.local_rotation};
    bool moved = p != e.placed_position || q != e.placed_rotation;
    if (!e.in_bullet) {
      add_to_bullet(e);
      moved = true;
      e.object->setInterpolationWorldTransform(e.body_transform(p, q));
    }
    if (!moved) continue;
    e.placed_position = p;
    e.placed_rotation = q;
    btTransform t = e.kind == Kind::trigger ? to_bt(p, q) : e.body_transform(p, q);
    e.object->setWorldTransform(t);
    // Kinematic bodies keep their previous placement as the interpolation start, so
    // Bullet derives their speed from the move and pushes dynamic bodies accordingly.
    if (e.moving || e.kind == Kind::fixed || e.kind == Kind::trigger)
      e.object->setInterpolationWorldTransform(t);
    // Bullet refreshes only the bounds of what it moves itself.
    if (!e.object->isActive()) world_->updateSingleAabb(e.object.get());
    if (RayNeighbourhood::resting(*e.object)) ++resting_version_;
  }
}

void PhysicsWorld::write_back() {
  for (Entry* ep : entry_list()) {
    Entry& e = *ep;
    if (!e.moving || !e.in_bullet) continue;
    btTransform t = e.rigid()->getWorldTransform() * offset(-e.com);
    Transform& tr = e.owner->transform();
    tr.set_position_and_rotation(to_glm(t.getOrigin()), glm::normalize(to_glm(t.getRotation())));
    // What the Transform reads back (a parent may round it) is what counts as unmoved.
    e.placed_position = tr.position();
    e.placed_rotation = tr.rotation();
    e.seen.valid = false;
  }
}

void PhysicsWorld::step(float seconds) {
  if (seconds <= 0.0f) return;
  sync();
  {
    // A listener may remove itself or others: walk a copy of the ids (kept, so a step
    // makes no new memory).
    std::vector<int>& ids = listener_ids_;
    ids.clear();
    for (auto& [id, f] : listeners_) ids.push_back(id);
    for (int id : ids) {
      auto it = listeners_.find(id);
      if (it != listeners_.end()) it->second(seconds);
    }
  }
  // A listener may have changed bodies; do not step with stale ones.
  rebuild();
  world_->stepSimulation(seconds, 0);
  ++steps_;
  write_back();
  events_.clear();
  collect_events(events_);
  dispatch(events_);
}

void PhysicsWorld::collect_events(std::vector<Event>& out) {
  // This step's touching pairs, in pair order (kept lists: a step makes no new memory).
  std::vector<std::pair<PairKey, Touch>>& now = touches_now_;
  now.clear();
  auto find_now = [&now](const PairKey& key) {
    for (auto& entry : now)
      if (entry.first == key) return &entry;
    return static_cast<std::pair<PairKey, Touch>*>(nullptr);
  };
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    auto* ea = static_cast<Entry*>(m->getBody0()->getUserPointer());
    auto* eb = static_cast<Entry*>(m->getBody1()->getUserPointer());
    if (!ea || !eb || ea == eb) continue;
    bool trigger = ea->kind == Kind::trigger || eb->kind == Kind::trigger;
    int best = -1;
    btScalar depth = trigger ? 0.0f : kTouchDistance;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btScalar d = m->getContactPoint(j).getDistance();
      if (d <= depth) {
        depth = d;
        best = j;
      }
    }
    if (best < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(best);
    bool flipped = ea->id > eb->id;
    auto key = flipped ? std::make_pair(eb->id, ea->id) : std::make_pair(ea->id, eb->id);
    Touch touch{trigger, depth, to_glm(pt.getPositionWorldOnB()), to_glm(pt.m_normalWorldOnB), flipped};
    if (auto* seen = find_now(key)) {
      if (seen->second.depth > depth) seen->second = touch;
      continue;
    }
    now.push_back({key, touch});
  }
  std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto was_touching = [this](const PairKey& key) {
    auto it = std::lower_bound(touching_.begin(), touching_.end(), key,
                               [](const auto& entry, const PairKey& k) { return entry.first < k; });
    return it != touching_.end() && it->first == key;
  };
  auto touches_now = [&now](const PairKey& key) {
    auto it = std::lower_bound(now.begin(), now.end(), key,
                               [](const auto& entry, const PairKey& k) { return entry.first < k; });
    return it != now.end() && it->first == key;
  };

  auto make = [&](Event::Type type, uint32_t a, uint32_t b, const Touch* t) {
    Event ev{type, a, b, {}, {}};
    if (t) {
      // normal_on_b points from manifold body 1 toward body 0.
      glm::vec3 toward_a = t->flipped ? -t->normal_on_b : t->normal_on_b;
      ev.for_a.point = ev.for_b.point = t->point;
      if (!t->trigger) {
        ev.for_a.normal = toward_a;
        ev.for_b.normal = -toward_a;
      }
    }
    out.push_back(std::move(ev));
  };
  for (auto& [key, t] : now) {
    if (!t.trigger)
      make(Event::Type::stay, key.first, key.second, &t);
    else if (!was_touching(key))
      make(Event::Type::trigger_enter, key.first, key.second, &t);
  }
  for (auto& [key, trigger] : touching_)
    if (!trigger && !touches_now(key)) make(Event::Type::exit, key.first, key.second, nullptr);
  touching_.clear();
  for (auto& [key, t] : now) touching_.push_back({key, t.trigger});
}

void PhysicsWorld::dispatch(const std::vector<Event>& events) {
  for (const Event& ev : events) {
    for (int side = 0; side < 2; ++side) {
      auto self_it = entries_.find(side == 0 ? ev.a : ev.b);
      auto other_it = entries_.find(side == 0 ? ev.b : ev.a);
      if (self_it == entries_.end() || other_it == entries_.end()) continue;
      GameObject* self = self_it->second->ref.get();
      GameObject* other = other_it->second->ref.get();
      if (!self || !other || self->destroy_pending() || !self->active()) continue;
      Contact c = side == 0 ? ev.for_a : ev.for_b;
      c.other = other;
      c.other_tag = other->tag();
      c.other_name = other->name();
      // By index: a handler may add components to the object.
      for (size_t k = 0; k < self->components().size(); ++k) {
        Component* comp = self->components()[k].get();
        if (!comp->enabled) continue;
        switch (ev.type) {
          case Event::Type::stay:
            comp->on_contact_stay(c);
            break;
          case Event::Type::exit:
            comp->on_contact_exit(c);
            break;
          case Event::Type::trigger_enter:
            comp->on_trigger_enter(c);
            break;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Queries and listeners

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& from, const glm::vec3& to,
                                                const GameObject* ignore) {
  rebuild();
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const btCollisionObject* ignore = nullptr;
    int part = -1;
    int triangle = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == ignore || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
      return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      // For compound shapes of convex children the child index comes as the triangle index.
      part = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1
                 ? r.m_localShapeInfo->m_triangleIndex
                 : -1;
      // A lone triangle mesh reports the triangle that was hit.
      triangle = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart >= 0
                     ? r.m_localShapeInfo->m_triangleIndex
                     : -1;
      return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
    }
  };
  Callback cb(to_bt(from), to_bt(to));
  if (ignore) cb.ignore = body_of(ignore);
  near_->ray_test(*world_, resting_version_, to_bt(from), to_bt(to), cb);
  if (!cb.hasHit()) return std::nullopt;
  auto* e = static_cast<const Entry*>(cb.m_collisionObject->getUserPointer());
  RaycastHit hit;
  hit.point = to_glm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(to_glm(cb.m_hitNormalWorld));
  hit.distance = float(cb.m_closestHitFraction) * glm::length(to - from);
  if (e) {
    hit.object = e->ref.get();
    if (hit.object) hit.body = e->body;
    if (!e->child_friction.empty()) {
      const size_t child = e->compound && cb.part >= 0 && size_t(cb.part) < e->child_friction.size()
                               ? size_t(cb.part)
                               : 0;
      hit.friction = e->child_friction[child];
      hit.surface = e->child_surface[child];
      const PhysicsMesh* mesh = e->child_mesh[child];
      if (mesh && !e->compound) {
        const int own = mesh->surface_of(cb.triangle, to_glm(e->object->getWorldTransform().invXform(cb.m_hitPointWorld)));
        if (own >= 0) hit.surface = own;
      }
    }
  }
  return hit;
}

int PhysicsWorld::add_step_listener(std::function<void(float)> listener) {
  int id = next_listener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void PhysicsWorld::remove_step_listener(int id) {
  listeners_.erase(id);
}

}  // namespace engine
