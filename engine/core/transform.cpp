#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

const Transform::WorldCache& Transform::world_cache() const {
  const WorldCache* up = parent_ ? &parent_->world_cache() : nullptr;
  const uint64_t parent_version = up ? up->version : 0;
  WorldCache& c = cache_;
  if (c.valid && c.parent == parent_ && c.parent_version == parent_version && c.position == local_position &&
      c.rotation == local_rotation && c.scale == local_scale)
    return c;
  // Translation times rotation times scale, written out: the rotation's columns scaled,
  // the position as the last column (the same numbers as the three products).
  glm::mat4 local = glm::mat4_cast(local_rotation);
  local[0] *= local_scale.x;
  local[1] *= local_scale.y;
  local[2] *= local_scale.z;
  local[3] = glm::vec4(local_position, 1.0f);
  c.matrix = up ? up->matrix * local : local;
  c.world_rotation = up ? up->world_rotation * local_rotation : local_rotation;
  c.position = local_position;
  c.rotation = local_rotation;
  c.scale = local_scale;
  c.parent = parent_;
  c.parent_version = parent_version;
  ++c.version;
  c.valid = true;
  return c;
}

glm::vec3 Transform::position() const {
  if (!parent_) return local_position;
  // The parent's matrix times the local position: the world matrix's translation.
  return glm::vec3(parent_->world_cache().matrix * glm::vec4(local_position, 1.0f));
}

glm::quat Transform::rotation() const {
  if (!parent_) return local_rotation;
  return world_cache().world_rotation;
}

glm::mat4 Transform::world_matrix() const { return world_cache().matrix; }

void Transform::set_position(const glm::vec3& p) {
  if (!parent_) {
    local_position = p;
    return;
  }
  local_position = glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(p, 1.0f));
}

void Transform::set_rotation(const glm::quat& q) {
  local_rotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

void Transform::set_position_and_rotation(const glm::vec3& p, const glm::quat& q) {
  set_position(p);
  set_rotation(q);
}

glm::vec3 Transform::euler_degrees() const {
  // Yaw (y), then pitch (x), then roll (z), as a driving game reads a car's attitude.
  glm::quat q = rotation();
  glm::vec3 f = q * glm::vec3(0, 0, 1);
  glm::vec3 u = q * glm::vec3(0, 1, 0);
  float yaw = std::atan2(f.x, f.z);
  float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
  // Roll: the angle of the up vector about the forward axis, measured against the
  // up vector of the same heading without roll.
  glm::quat no_roll = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) *
                      glm::angleAxis(pitch, glm::vec3(1, 0, 0));
  glm::vec3 u0 = no_roll * glm::vec3(0, 1, 0);
  glm::vec3 r0 = no_roll * glm::vec3(1, 0, 0);
  float roll = std::atan2(-glm::dot(u, r0), glm::dot(u, u0));
  auto wrap = [](float radians) {
    float d = glm::degrees(radians);
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

void Transform::set_parent(Transform* parent) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // refusing a cycle
  glm::vec3 p = position();
  glm::quat q = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  set_position_and_rotation(p, q);
}

}  // namespace engine
