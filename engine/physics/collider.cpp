/*
 * Setters store a collider's shape and dimensions, then tell the physics world holding it; loading
 * offers the collider to that world and destruction takes it out.
 */
#include "engine/physics/collider.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

Collider& Collider::set_box(const glm::vec3& full_size, const glm::vec3& offset) {
  shape = ColliderShape::box;
  size = full_size;
  center = offset;
  refresh();
  return *this;
}

Collider& Collider::set_sphere(float r, const glm::vec3& offset) {
  shape = ColliderShape::sphere;
  radius = r;
  center = offset;
  refresh();
  return *this;
}

Collider& Collider::set_capsule(float r, float full_height, const glm::vec3& offset) {
  shape = ColliderShape::capsule;
  radius = r;
  height = full_height;
  center = offset;
  refresh();
  return *this;
}

// Leaves center alone, so an offset from an earlier set_box or set_sphere stays.
Collider& Collider::set_mesh(std::shared_ptr<const PhysicsMesh> m) {
  shape = ColliderShape::mesh;
  mesh = std::move(m);
  refresh();
  return *this;
}

Collider& Collider::set_mesh(const std::vector<glm::vec3>& vertices,
                             const std::vector<uint32_t>& indices) {
  return set_mesh(PhysicsMesh::build(vertices, indices));
}

// While world_ is null the new values are only stored, so setters may run before loading.
void Collider::refresh() {
  if (world_) world_->collider_changed(*this);
}

void Collider::on_load() {
  if (auto* physics = engine().services.get<PhysicsWorld>()) physics->add_collider(*this);
}

// Goes by world_, so a collider that no world holds is skipped.
void Collider::on_destroy() {
  if (world_) world_->remove_collider(*this);
}

}  // namespace engine
