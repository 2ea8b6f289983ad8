#include "vehicle/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/physics/rigid_body.h"
#include "vehicle/car_controller.h"

namespace vehicle {

namespace {

struct Offsets {
  float distance, height, look_height, look_ahead;
};
// Behind-and-above views: how far back, how high, where they look.
constexpr Offsets kChase{6.5f, 2.4f, 1.1f, 2.0f};
constexpr Offsets kFarChase{11.0f, 4.5f, 1.0f, 5.0f};
constexpr Offsets kOverhead{3.0f, 20.0f, 0.0f, 3.0f};
constexpr glm::vec3 kHoodEye{0.0f, 1.45f, 0.9f};  // on a target that is not a car
// The bonnet view's eye of a car: this high over the bonnet, this far ahead of the
// cabin's front, never lower than kLeastHoodEye over the ground.
constexpr float kHoodRise = 0.34f, kHoodAhead = 0.1f, kLeastHoodEye = 1.0f;
// How far the behind views move, in metres per unit of `portrait_share` (0.44 at 9:16):
// back, up, and the point they look at ahead.
constexpr float kUprightBack = 2.0f, kUprightRise = 6.0f, kUprightAhead = 4.0f;

glm::quat look_rotation(const glm::vec3& from, const glm::vec3& to, const glm::vec3& up) {
  glm::vec3 z = to - from;
  if (glm::length(z) < 1e-5f) return glm::quat(1, 0, 0, 0);
  z = glm::normalize(z);
  glm::vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-5f) x = glm::vec3(1, 0, 0);  // looking straight down
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float follow(float rate, float seconds) {
  return 1.0f - std::exp(-rate * seconds);
}

}  // namespace

void CameraController::set_target(engine::GameObject* target) {
  target_ = target ? target->ref() : engine::ObjectRef();
  placed_ = false;
  hood_eye_ = kHoodEye;
  if (const CarController* car = target ? target->get<CarController>() : nullptr) {
    const CarData& s = car->spec();
    hood_eye_ = {0.0f, std::max(s.ground_clearance + s.body_size.y + kHoodRise, kLeastHoodEye),
                 s.cabin_z + s.cabin_size.z * 0.5f + kHoodAhead};
  }
  if (target) snap();
}

void CameraController::next_camera_mode() {
  set_camera_mode(CameraMode((int(mode_) + 1) % mode_count));
}

void CameraController::set_camera_mode(CameraMode mode) {
  mode_ = mode;
  snap();  // a new view starts in place rather than flying across the scene
}

float CameraController::portrait_share() const {
  const auto* device = engine().services.get<engine::Device>();
  if (!device || device->screen_height() <= 0) return 0.0f;
  const float aspect = static_cast<float>(device->screen_width()) / static_cast<float>(device->screen_height());
  return std::clamp(1.0f - aspect, 0.0f, 0.6f);
}

glm::vec3 CameraController::predicted_position() const {
  engine::GameObject* t = target_.get();
  glm::vec3 p = t->transform().position();
  if (auto* rb = t->get<engine::RigidBody>(); rb && !rb->frozen())
    p += rb->velocity() * float(engine().clock.fixed_accumulator);
  return p;
}

CameraController::View CameraController::wanted_view(float seconds) {
  engine::GameObject* t = target_.get();
  const engine::Transform& tr = t->transform();
  const glm::vec3 up(0, 1, 0);
  // Heading: the car's forward laid flat (kept when the car points straight up or down).
  glm::vec3 f = tr.forward();
  f.y = 0.0f;
  if (glm::length(f) > 0.1f) {
    f = glm::normalize(f);
    heading_ = glm::normalize(
        glm::mix(heading_, f, seconds < 0.0f ? 1.0f : follow(heading_damping, seconds)));
    if (!std::isfinite(heading_.x) || glm::length(heading_) < 0.5f) heading_ = f;
  }
  const glm::vec3 p = predicted_position();
  View v{};
  const Offsets* o = nullptr;
  switch (mode_) {
    case CameraMode::chase:
      o = &kChase;
      break;
    case CameraMode::far_chase:
      o = &kFarChase;
      break;
    case CameraMode::overhead:
      o = &kOverhead;
      break;
    case CameraMode::hood: {
      const glm::vec3 offset = tr.rotation() * hood_eye_;
      v.position = p + offset;
      v.look_at = v.position + tr.forward() * 10.0f;
      v.rotation = tr.rotation();
      v.rigid = true;
      return v;
    }
  }
  // On an upright screen the behind views rise and look further down the road: the view
  // there is taller than wide, and from higher up the road ahead fills more of it (and
  // the sky less). Nothing changes from a square screen on.
  const float upright = mode_ == CameraMode::overhead ? 0.0f : portrait_share();
  v.position = p - heading_ * (o->distance + kUprightBack * upright) + up * (o->height + kUprightRise * upright);
  v.look_at = p + up * o->look_height + heading_ * (o->look_ahead + kUprightAhead * upright);
  v.rigid = false;
  return v;
}

void CameraController::snap() {
  if (!target_.get()) return;
  View v = wanted_view(-1.0f);
  engine::Transform& tr = object().transform();
  last_target_ = target_.get()->transform().position();
  look_ = v.look_at;
  tr.set_position(v.position);
  if (v.rigid && steady) tr.set_rotation(steady_rotation(v.position, -1.0f));
  else tr.set_rotation(v.rigid ? v.rotation : look_rotation(v.position, look_, glm::vec3(0, 1, 0)));
  placed_ = true;
}

glm::quat CameraController::steady_rotation(const glm::vec3& eye, float seconds) {
  const glm::vec3 f = target_.get()->transform().forward();
  const float flat = std::sqrt(f.x * f.x + f.z * f.z);
  // Pointing straight up or down the car has no heading: the last one stands.
  const glm::vec3 ahead = flat > 0.1f ? glm::vec3(f.x, 0.0f, f.z) / flat : heading_;
  const float slope = flat > 0.1f ? f.y / flat : steady_slope_;
  steady_slope_ = seconds < 0.0f ? slope : glm::mix(steady_slope_, slope, follow(steady_pitch_damping, seconds));
  look_ = eye + glm::normalize(ahead + glm::vec3(0.0f, steady_slope_, 0.0f)) * 10.0f;
  return look_rotation(eye, look_, glm::vec3(0, 1, 0));
}

void CameraController::on_start() {
  if (target_.get() && !placed_) snap();
}

void CameraController::late_update() {
  if (!target_.get()) return;
  const glm::vec3 at = target_.get()->transform().position();
  if (!placed_ || glm::distance(at, last_target_) > teleport_distance) {
    snap();
    return;
  }
  last_target_ = at;
  const float dt = engine().clock.delta_time();
  View v = wanted_view(dt);
  engine::Transform& tr = object().transform();
  if (v.rigid && steady) {
    // Across the ground the eye stays on the bonnet; only its height eases.
    glm::vec3 pos = v.position;
    pos.y = glm::mix(tr.position().y, v.position.y, follow(steady_height_damping, dt));
    tr.set_position(pos);
    tr.set_rotation(steady_rotation(pos, dt));
    return;
  }
  if (v.rigid) {
    look_ = v.look_at;
    tr.set_position(v.position);
    tr.set_rotation(v.rotation);
    return;
  }
  const glm::vec3 pos = glm::mix(tr.position(), v.position, follow(position_damping, dt));
  look_ = glm::mix(look_, v.look_at, follow(look_damping, dt));
  tr.set_position(pos);
  tr.set_rotation(look_rotation(pos, look_, glm::vec3(0, 1, 0)));
}

}  // namespace vehicle
