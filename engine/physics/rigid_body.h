#pragma once
// A body moved by the physics world. Dynamic bodies (the default) fall, collide and are
// written back to their object's Transform after every step; kinematic bodies follow
// their object's Transform instead and push dynamic bodies out of the way. The shape is
// made of the Colliders on the object and on its children.
//
// Setting the object's Transform directly also moves a dynamic body (as a teleport, its
// velocity kept); set_position / set_rotation do the same at once.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;

class RigidBody : public Component {
 public:
  RigidBody() = default;
  explicit RigidBody(float mass_kg) : mass(mass_kg) {}

  // Read when the body is built; after that use the setters below.
  float mass = 1.0f;
  bool is_kinematic = false;
  bool use_gravity = true;
  float linear_damping = 0.0f;
  float angular_damping = 0.05f;
  // Where the centre of mass sits in the object's frame (cars keep it low).
  glm::vec3 center_of_mass{0.0f};
  // Principal moments of inertia about the centre of mass; zero means "from the shape".
  glm::vec3 inertia{0.0f};
  // Sweeps fast bodies against thin obstacles so they cannot pass through in one step.
  bool continuous_collision = false;

  // Motion. Setting velocities of a frozen body replaces the velocities it gets back.
  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& v);
  glm::vec3 angular_velocity() const;
  void set_angular_velocity(const glm::vec3& w);
  // Velocity of a point fixed to the body, in world space.
  glm::vec3 point_velocity(const glm::vec3& world_point) const;
  glm::vec3 world_center_of_mass() const;

  // Placement of the object (not of the centre of mass). Setting it is a teleport.
  glm::vec3 position() const;
  glm::quat rotation() const;
  void set_position(const glm::vec3& p);
  void set_rotation(const glm::quat& q);
  void set_position_and_rotation(const glm::vec3& p, const glm::quat& q);

  // Forces last for the next step only; points are in world space.
  void add_force(const glm::vec3& force);
  void add_force_at_position(const glm::vec3& force, const glm::vec3& world_point);
  void add_torque(const glm::vec3& torque);
  void add_impulse(const glm::vec3& impulse);

  void set_kinematic(bool kinematic);
  void set_mass(float kg);
  void set_damping(float linear, float angular);

  // Holds the body still: its velocities are kept aside and it stops taking part in the
  // simulation as a moving body (it still blocks others). Unfreezing gives them back.
  void freeze();
  void unfreeze();
  bool frozen() const { return frozen_; }

  // Whether the body exists in a physics world yet (after the next step or sync).
  bool in_world() const { return body_ != nullptr; }
  btRigidBody* bullet_body() const { return body_; }

  void on_load() override;
  void on_destroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  btRigidBody* body_ = nullptr;
  bool frozen_ = false;
  // Velocities before the body exists, and the ones kept while frozen.
  glm::vec3 held_velocity_{0.0f};
  glm::vec3 held_angular_velocity_{0.0f};
};

}  // namespace engine
