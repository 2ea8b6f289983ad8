#pragma once
// Placement of an object: local position, rotation and scale relative to its parent.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // World-space placement.
  glm::vec3 position() const;
  glm::quat rotation() const;
  void set_position(const glm::vec3& p);
  void set_rotation(const glm::quat& q);
  void set_position_and_rotation(const glm::vec3& p, const glm::quat& q);
  glm::mat4 world_matrix() const;
  // Goes up whenever the world placement is made again (after a change of the local
  // placement or a parent's): two equal readings mean the same world placement.
  uint64_t world_version() const { return world_cache().version; }

  // Local placement (relative to the parent; world when there is none).
  glm::vec3 local_position{0.0f};
  glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale{1.0f};

  // Directions of the object's axes in world space: forward is +z, right +x, up +y.
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  // Euler angles in degrees, each in [0, 360): x pitch, y yaw, z roll.
  glm::vec3 euler_degrees() const;

  // Hierarchy. Re-parenting keeps the world placement.
  Transform* parent() const { return parent_; }
  void set_parent(Transform* parent);
  const std::vector<Transform*>& children() const { return children_; }
  GameObject& object() const { return owner_; }

 private:
  // The world placement, kept until the local placement or a parent's changes: asking for
  // it every frame (the renderer, physics, the cameras) costs a comparison, not a product
  // of matrices up the hierarchy. Checked on every read, so the public local fields may
  // be written freely.
  struct WorldCache {
    bool valid = false;
    glm::vec3 position{0.0f};  // the local placement it was made from
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    const Transform* parent = nullptr;
    uint64_t parent_version = 0;
    uint64_t version = 0;  // goes up whenever the world placement is made again
    glm::mat4 matrix{1.0f};
    glm::quat world_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  const WorldCache& world_cache() const;
  mutable WorldCache cache_;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
