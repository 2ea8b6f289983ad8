/*
 * Passes velocity, force and placement calls to the Bullet body when there is one that can move,
 * and keeps velocities in held fields otherwise. Placement goes through the object's Transform
 * first and is then pushed to the world. Changes of mass, kinematic flag or freeze are stored here
 * before the world is told, while damping goes straight to the body.
 */
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/engine.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// False for a missing, frozen, static or kinematic body; setters then hold the velocity, and
// forces, torques and impulses are dropped, not queued.
bool moving(const btRigidBody* body, bool frozen) {
  return body && !frozen && !body->isStaticOrKinematicObject();
}
}  // namespace

glm::vec3 RigidBody::velocity() const {
  if (body_ && !frozen_) return to_glm(body_->getLinearVelocity());
  return held_velocity_;
}

void RigidBody::set_velocity(const glm::vec3& v) {
  if (moving(body_, frozen_))
    body_->setLinearVelocity(to_bt(v));
  else
    held_velocity_ = v;
}

glm::vec3 RigidBody::angular_velocity() const {
  if (body_ && !frozen_) return to_glm(body_->getAngularVelocity());
  return held_angular_velocity_;
}

void RigidBody::set_angular_velocity(const glm::vec3& w) {
  if (moving(body_, frozen_))
    body_->setAngularVelocity(to_bt(w));
  else
    held_angular_velocity_ = w;
}

glm::vec3 RigidBody::world_center_of_mass() const {
  if (body_) return to_glm(body_->getCenterOfMassPosition());
  const Transform& t = object().transform();
  // The offset turns with the object but is not scaled: at (10, 0, 0), turned 90 degrees about y,
  // an offset of (0, 0, 1) gives (11, 0, 0).
  return t.position() + t.rotation() * center_of_mass;
}

glm::vec3 RigidBody::point_velocity(const glm::vec3& world_point) const {
  if (body_ && !frozen_)
    return to_glm(
        body_->getVelocityInLocalPoint(to_bt(world_point) - body_->getCenterOfMassPosition()));
  // Spin adds w x r: held spin (0, 1, 0) at a point 2 along +x from the centre adds (0, 0, -2).
  return held_velocity_ + glm::cross(held_angular_velocity_, world_point - world_center_of_mass());
}

glm::vec3 RigidBody::position() const {
  return object().transform().position();
}
glm::quat RigidBody::rotation() const {
  return object().transform().rotation();
}

void RigidBody::set_position(const glm::vec3& p) {
  object().transform().set_position(p);
  if (world_) world_->push_placement(*this);
}

void RigidBody::set_rotation(const glm::quat& q) {
  object().transform().set_rotation(glm::normalize(q));
  if (world_) world_->push_placement(*this);
}

void RigidBody::set_position_and_rotation(const glm::vec3& p, const glm::quat& q) {
  object().transform().set_position_and_rotation(p, glm::normalize(q));
  if (world_) world_->push_placement(*this);
}

void RigidBody::add_force(const glm::vec3& force) {
  if (moving(body_, frozen_)) body_->applyCentralForce(to_bt(force));
}

void RigidBody::add_force_at_position(const glm::vec3& force, const glm::vec3& world_point) {
  // Bullet wants the lever arm from the centre of mass, in world axes, not the world point itself.
  if (moving(body_, frozen_))
    body_->applyForce(to_bt(force), to_bt(world_point) - body_->getCenterOfMassPosition());
}

void RigidBody::add_torque(const glm::vec3& torque) {
  if (moving(body_, frozen_)) body_->applyTorque(to_bt(torque));
}

void RigidBody::add_impulse(const glm::vec3& impulse) {
  if (moving(body_, frozen_)) body_->applyCentralImpulse(to_bt(impulse));
}

void RigidBody::set_kinematic(bool kinematic) {
  if (is_kinematic == kinematic) return;
  is_kinematic = kinematic;
  if (world_) world_->body_changed(*this);
}

void RigidBody::set_mass(float kg) {
  mass = kg;
  if (world_) world_->body_changed(*this);
}

void RigidBody::set_damping(float linear, float angular) {
  linear_damping = linear;
  angular_damping = angular;
  if (body_) body_->setDamping(linear, angular);
}

void RigidBody::freeze() {
  if (frozen_) return;
  // Velocities are copied before the flag is set, because from then on the getters answer from the
  // held values.
  if (body_ && !body_->isStaticOrKinematicObject()) {
    held_velocity_ = to_glm(body_->getLinearVelocity());
    held_angular_velocity_ = to_glm(body_->getAngularVelocity());
  }
  frozen_ = true;
  if (world_) world_->body_changed(*this);
}

void RigidBody::unfreeze() {
  if (!frozen_) return;
  frozen_ = false;
  if (world_) world_->body_changed(*this);
}

void RigidBody::on_load() {
  // Without a PhysicsWorld service at load time, the component is not registered here.
  if (auto* physics = engine().services.get<PhysicsWorld>()) physics->add_body(*this);
}

void RigidBody::on_destroy() {
  if (world_) world_->remove_body(*this);
}

}  // namespace engine
