#pragma once
// A collision shape on an object. Colliders on an object with a RigidBody, or on its
// children, make up that body (several colliders form one compound body). Colliders with
// no RigidBody above them are static: ground, roads, walls. A trigger collider does not
// push anything; it reports bodies that enter it.
//
//   ground.add<engine::Collider>().set_mesh(vertices, indices);
//   car.add<engine::Collider>().set_box({1.8f, 0.6f, 4.2f}, {0, 0.5f, 0});
//   finish.add<engine::Collider>().set_box({12, 6, 2}).is_trigger = true;
//
// Sizes are in the object's own units; the object's scale is not applied.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_mesh.h"

namespace engine {

class PhysicsWorld;

enum class ColliderShape { box, sphere, capsule, mesh };

class Collider : public Component {
 public:
  ColliderShape shape = ColliderShape::box;
  glm::vec3 size{1.0f};                     // box: full edge lengths
  float radius = 0.5f;                      // sphere and capsule
  float height = 2.0f;                      // capsule: full height along local y, caps included
  std::shared_ptr<const PhysicsMesh> mesh;  // mesh: static (or kinematic) bodies only
  glm::vec3 center{0.0f};                   // offset of the shape in the object's frame
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
  bool is_trigger = false;
  // Bullet multiplies the two bodies' values for sliding contacts; tyres read the ground's
  // value as its grip (1: a dry road, lower: gravel, ice).
  float friction = 1.0f;
  float restitution = 0.0f;
  // What the ground is made of, as a small number the game gives meaning to; tyres read it
  // from ray hits. A mesh built with a surface per triangle reports that one instead.
  uint8_t surface = 0;

  Collider& set_box(const glm::vec3& full_size, const glm::vec3& offset = glm::vec3(0.0f));
  Collider& set_sphere(float r, const glm::vec3& offset = glm::vec3(0.0f));
  Collider& set_capsule(float r, float full_height, const glm::vec3& offset = glm::vec3(0.0f));
  Collider& set_mesh(std::shared_ptr<const PhysicsMesh> m);
  Collider& set_mesh(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);
  Collider& set_trigger(bool trigger = true) {
    is_trigger = trigger;
    refresh();
    return *this;
  }

  // Rebuilds the body this collider belongs to; call after changing the fields above once
  // the object is in a running scene (the set_ functions call it themselves).
  void refresh();

  void on_load() override;
  void on_destroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
