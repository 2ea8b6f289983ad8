#pragma once
// The physics world on Bullet: one fixed step of 0.02 s game time per call of the frame's
// physics hook, gravity along -y. A step reads like this:
//
//   1. sync: bodies whose colliders changed are rebuilt; kinematic, static and trigger
//      bodies take their object's placement; dynamic bodies moved by hand are teleported;
//   2. step listeners (vehicles) add their forces;
//   3. Bullet integrates one step;
//   4. dynamic bodies are written back to their objects' Transforms;
//   5. contacts and trigger overlaps are collected, then handed out to the components of
//      both objects: on_contact_stay every step while touching, on_contact_exit in the
//      step they part, on_trigger_enter in the first step of an overlap.
//
// Handlers run after the world has finished stepping, so they may move bodies, create
// objects or destroy them (destruction is deferred by the world anyway).
//
//   engine::PhysicsWorld physics;
//   physics.attach(engine);     // a service, stepped by the frame
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/contact.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
class btOverlapFilterCallback;

namespace engine {

class Engine;
class GameObject;
class Collider;
class RigidBody;
class RayNeighbourhood;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // faces back toward the ray's start
  float distance = 0.0f;
  GameObject* object = nullptr;  // the body's object (valid until the next frame's end)
  RigidBody* body = nullptr;     // its moving body (dynamic or kinematic), if it has one
  float friction = 1.0f;         // of the collider that was hit
  int surface = 0;               // of the collider, or of the mesh triangle that was hit
};

class PhysicsWorld {
 public:
  static constexpr float step_seconds = 0.02f;

  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // Registers as the engine's PhysicsWorld service and steps with the frame.
  void attach(Engine& engine);
  // Leaves the engine; bodies still in the world are dropped.
  void detach();
  Engine* engine() const { return engine_; }

  // One fixed step (the frame's physics hook calls it with 0.02).
  void step(float seconds = step_seconds);
  // Brings Bullet up to date with the objects without stepping (done by step itself).
  void sync();

  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& g);

  // Closest hit along the segment, skipping triggers and the body of `ignore` (an object
  // carrying a RigidBody or static colliders).
  std::optional<RaycastHit> raycast(const glm::vec3& from, const glm::vec3& to,
                                    const GameObject* ignore = nullptr);

  // Called in every step before Bullet integrates, in the order added.
  int add_step_listener(std::function<void(float seconds)> listener);
  void remove_step_listener(int id);

  long steps_taken() const { return steps_; }
  size_t body_count() const { return entries_.size(); }
  btDiscreteDynamicsWorld& bullet_world() { return *world_; }

  // Used by the components themselves.
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void collider_changed(Collider& c);
  void add_body(RigidBody& b);
  void remove_body(RigidBody& b);
  void body_changed(RigidBody& b);    // mass, kinematic flag, damping, freeze
  void push_placement(RigidBody& b);  // a teleport from the RigidBody setters

 private:
  struct Entry;
  enum class Kind { dynamic, kinematic, fixed, trigger };
  struct Event {
    enum class Type { stay, exit, trigger_enter } type;
    uint32_t a, b;
    Contact for_a, for_b;
  };
  using PairKey = std::pair<uint32_t, uint32_t>;  // the two entries' ids, smaller first
  struct Touch {
    bool trigger;
    float depth;
    glm::vec3 point, normal_on_b;  // normal from the second body toward the first
    bool flipped;                  // manifold body 0 is the pair's second id
  };

  void rebuild();
  std::unique_ptr<Entry> build_entry(GameObject& owner, RigidBody* body, Collider* trigger,
                                     const std::vector<Collider*>& colliders);
  void add_to_bullet(Entry& e);
  void remove_from_bullet(Entry& e);
  void destroy_entry(uint32_t id, bool keep_motion_in_component);
  void configure_body(Entry& e);
  void sync_placements();
  void write_back();
  void collect_events(std::vector<Event>& out);
  void dispatch(const std::vector<Event>& events);
  Entry* entry_of(RigidBody& b);
  GameObject* owner_of(const Collider& c) const;

  Engine* engine_ = nullptr;
  // The frame hook reaches the world through this link; detach clears it, so a hook left
  // in the engine's list after detach does nothing.
  std::shared_ptr<PhysicsWorld*> link_;
  std::unique_ptr<btCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  // Registered components, in registration order (so rebuilds are repeatable).
  std::vector<Collider*> colliders_;
  std::vector<RigidBody*> bodies_;
  bool dirty_ = false;

  uint32_t next_id_ = 1;
  std::map<uint32_t, std::unique_ptr<Entry>> entries_;
  const std::vector<Entry*>& entry_list();
  std::vector<Entry*> entry_list_;
  bool entry_list_valid_ = false;
  uint64_t list_generation_ = 0;  // goes up whenever entry_list_ is made again
  const btCollisionObject* body_of(const GameObject* owner);
  // The resting pieces near the last rays (see RayNeighbourhood); the version goes up
  // whenever a resting piece is added, removed or moved.
  std::unique_ptr<RayNeighbourhood> near_;
  uint64_t resting_version_ = 0;
  const GameObject* ignored_owner_ = nullptr;
  uint64_t ignored_generation_ = 0;
  const btCollisionObject* ignored_object_ = nullptr;
  // Pairs touching after the last step, in pair order, and whether each is a trigger overlap.
  std::vector<std::pair<PairKey, bool>> touching_;
  // Per-step working lists, kept so a step makes no new memory.
  std::vector<std::pair<PairKey, Touch>> touches_now_;
  std::vector<Event> events_;
  std::vector<int> listener_ids_;

  std::map<int, std::function<void(float)>> listeners_;
  int next_listener_ = 1;
  long steps_ = 0;
};

}  // namespace engine
