#include "vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "vehicle/car_telemetry.h"
#include "vehicle/tyre_model.h"

namespace vehicle {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.225f;
constexpr float kPi = 3.14159265f;
// Wheel spin is integrated in smaller steps than the physics step: tyres are stiff.
constexpr int kWheelSubsteps = 10;
// Below these speeds slip is measured against them instead, so a standing car's tyres
// stay calm (the forces are then limited to what stops the sliding within one step).
constexpr float kMinSlipSpeed = 1.0f;
constexpr float kMinSlipAngleSpeed = 4.0f;
// Assist limits.
constexpr float kAbsSlip = 0.14f;  // just past the tyre's best braking slip
constexpr float kAbsMinSpeed = 2.0f;
constexpr float kTcSlip = 0.14f;
constexpr float kEspMinSpeed = 5.0f;
constexpr float kEspGain = 6.0f;  // yaw moment per yaw-rate error, in units of inertia/s
constexpr float kUndersteerGradient = 0.0025f;  // s^2/m, what the reference car does
// A standing car with its pedals released holds itself with this much brake.
constexpr float kHoldBrake = 0.5f;
constexpr float kHoldSpeed = 0.3f;
constexpr float kPedalDeadZone = 0.05f;

float sign(float x) {
  return x < 0.0f ? -1.0f : 1.0f;
}

}  // namespace

CarController::CarController(CarData spec) : spec_(std::move(spec)), drivetrain_(spec_) {
  assists = {spec_.abs, spec_.tc, spec_.esp};
  const float half_track = spec_.track * 0.5f;
  const float half_base = spec_.wheelbase * 0.5f;
  // The springs settle by g / omega^2 under the car's weight; the mounts sit that much
  // lower so a car at rest has its origin on the ground.
  const float omega = 2.0f * kPi * spec_.spring_frequency;
  const float sag = std::min(kGravity / (omega * omega), 0.8f * spec_.suspension_travel);
  const float mount_y = spec_.suspension_length + spec_.wheel_radius - sag;
  // Load on each axle from where the centre of mass sits between them.
  const float front_share =
      std::clamp((spec_.center_of_mass_z + half_base) / spec_.wheelbase, 0.1f, 0.9f);
  for (int i = 0; i < wheel_count; ++i) {
    Wheel& w = wheels_[size_t(i)];
    w.front = i < 2;
    w.left = i % 2 == 0;
    w.mount = {w.left ? -half_track : half_track, mount_y, w.front ? half_base : -half_base};
    w.driven = spec_.drive == Drive::all || (spec_.drive == Drive::front) == w.front;
    const float corner_mass = spec_.mass * (w.front ? front_share : 1.0f - front_share) * 0.5f;
    spring_rate_[size_t(i)] = corner_mass * omega * omega;
    damper_rate_[size_t(i)] =
        2.0f * spec_.damping_ratio * std::sqrt(spring_rate_[size_t(i)] * corner_mass);
  }
  // A solid box a little smaller than the body, for the chassis' inertia.
  const glm::vec3 d =
      glm::vec3(spec_.body_size.x, spec_.body_size.y + spec_.cabin_size.y, spec_.body_size.z) *
      0.9f;
  inertia_ = spec_.mass / 12.0f *
             glm::vec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y);
}

void CarController::set_inputs(float steering, float throttle, float brake, float handbrake) {
  inputs_.steering = std::clamp(steering, -1.0f, 1.0f);
  inputs_.throttle = std::clamp(throttle, -1.0f, 1.0f);
  inputs_.brake = std::clamp(brake, 0.0f, 1.0f);
  inputs_.handbrake = std::clamp(handbrake, 0.0f, 1.0f);
  // NaN fails every comparison and would pass clamp: treat it as a released control.
  for (float* v : {&inputs_.steering, &inputs_.throttle, &inputs_.brake, &inputs_.handbrake})
    if (std::isnan(*v)) *v = 0.0f;
}

void CarController::set_inputs(const CarInputs& in) {
  set_inputs(in.steering, in.throttle, in.brake, in.handbrake);
}

engine::RigidBody* CarController::body() const {
  return body_.get();
}

float CarController::speed() const {
  engine::RigidBody* rb = body_.get();
  if (!rb) return 0.0f;
  return glm::dot(rb->velocity(), object().transform().forward());
}

float CarController::max_steer_angle(float forward_speed) const {
  const float v = std::abs(forward_speed);
  const float deg =
      std::max(spec_.min_steer_degrees, spec_.max_steer_degrees * spec_.steer_speed_reference /
                                            (spec_.steer_speed_reference + v));
  // What the tyres can use: the turn at a quarter past the car's grip on this wheelbase
  // (room to catch a slide), and their slip.
  const float grip_turn = v > 0.1f ? std::atan(1.25f * spec_.wheelbase * spec_.grip * kGravity / (v * v)) : kPi * 0.5f;
  const float usable = glm::degrees(grip_turn) + spec_.steer_slip_degrees;
  return glm::radians(std::min({deg, usable, spec_.max_steer_degrees}));
}

int CarController::grounded_wheels() const {
  int n = 0;
  for (const Wheel& w : wheels_) n += w.grounded;
  return n;
}

Surface CarController::surface_under() const {
  std::array<int, kSurfaceCount> count{};
  for (const Wheel& w : wheels_)
    if (w.grounded) ++count[size_t(w.surface)];
  size_t best = 0;
  for (size_t i = 1; i < count.size(); ++i)
    if (count[i] > count[best]) best = i;
  return count[best] > 0 ? Surface(best) : Surface::asphalt;
}

void CarController::set_wheel_visual(int index, engine::GameObject& wheel) {
  if (index >= 0 && index < wheel_count) visuals_[size_t(index)] = wheel.ref();
}

void CarController::on_load() {
  if (auto* rb = object().get<engine::RigidBody>()) {
    body_ = engine::ComponentRef<engine::RigidBody>(object().ref(), rb);
    rb->mass = spec_.mass;
    rb->center_of_mass = {0.0f, spec_.center_of_mass_height, spec_.center_of_mass_z};
    rb->inertia = inertia_;
    rb->continuous_collision = true;
  }
  physics_ = engine().services.get<engine::PhysicsWorld>();
  if (physics_) listener_ = physics_->add_step_listener([this](float s) { physics_step(s); });
  if ((telemetry_ = engine().services.get<CarTelemetry>())) {
    telemetry_race_ = telemetry_->start_race();
    telemetry_first_step_ = physics_ ? physics_->steps_taken() : 0;
  }
  // The race's assist choices: 8 switches an assist on, anything else leaves the car's own.
  if (auto* prefs = engine().services.get<engine::PrefStore>()) {
    if (prefs->get_int("ABS") == 8) assists.abs = true;
    if (prefs->get_int("TC") == 8) assists.tc = true;
    if (prefs->get_int("ESP") == 8) assists.esp = true;
  }
}

void CarController::on_destroy() {
  if (telemetry_) telemetry_->flush();  // a race's rows are on disk when its car goes
  // Only if the physics world we registered with is still the engine's.
  if (physics_ && engine().services.get<engine::PhysicsWorld>() == physics_)
    physics_->remove_step_listener(listener_);
  physics_ = nullptr;
}

void CarController::reset_vehicle() {
  engine::RigidBody* rb = body_.get();
  engine::Transform& tr = object().transform();
  // Heading from the forward axis laid flat; a car standing on its nose or tail takes
  // it from its roof instead.
  glm::vec3 f = tr.forward();
  glm::vec3 flat(f.x, 0.0f, f.z);
  if (glm::length(flat) < 0.2f) {
    glm::vec3 u = tr.up() * (f.y > 0.0f ? -1.0f : 1.0f);
    flat = glm::vec3(u.x, 0.0f, u.z);
  }
  const float yaw = glm::length(flat) > 1e-4f ? std::atan2(flat.x, flat.z) : 0.0f;
  const glm::quat upright = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
  glm::vec3 p = tr.position();
  float ground = p.y;
  if (physics_ && engine().services.get<engine::PhysicsWorld>() == physics_) {
    // From a little above the car, so a car on its roof finds the road under it.
    const glm::vec3 from = p + glm::vec3(0, 1.5f, 0);
    if (auto hit = physics_->raycast(from, from - glm::vec3(0, 8.0f, 0), &object()))
      ground = hit->point.y;
  }
  p.y = ground + 0.3f;
  if (rb) {
    rb->set_position_and_rotation(p, upright);
    rb->set_velocity(glm::vec3(0.0f));
    rb->set_angular_velocity(glm::vec3(0.0f));
  } else {
    tr.set_position_and_rotation(p, upright);
  }
  for (Wheel& w : wheels_) {
    w.spin = 0.0f;
    w.compression = 0.0f;
    w.grounded = false;
  }
  steer_value_ = steer_angle_ = 0.0f;
  drivetrain_.reset();
}

// ---------------------------------------------------------------------------------------
// One physics step: suspension, tyres, drive and brakes, air.

void CarController::physics_step(float dt) {
  engine::RigidBody* rb = body_.get();
  abs_acting_ = tc_acting_ = esp_acting_ = false;
  if (!rb || !rb->in_world() || rb->frozen() || !object().active() || !physics_) return;

  const engine::Transform& tr = object().transform();
  const glm::vec3 pos = tr.position();
  const glm::quat rot = tr.rotation();
  const glm::vec3 fwd = rot * glm::vec3(0, 0, 1);
  const glm::vec3 up = rot * glm::vec3(0, 1, 0);
  const glm::vec3 v = rb->velocity();
  const float forward_speed = glm::dot(v, fwd);
  const glm::vec3 com = rb->world_center_of_mass();
  const float r = spec_.wheel_radius;

  // Steering eases toward the input; its full angle shrinks with speed.
  const float step = spec_.steer_rate * dt;
  steer_value_ += std::clamp(inputs_.steering - steer_value_, -step, step);
  steer_angle_ = steer_value_ * max_steer_angle(forward_speed);

  // Engine and gearbox.
  float driven_spin = 0.0f;
  int driven = 0;
  for (const Wheel& w : wheels_)
    if (w.driven) {
      driven_spin += w.spin;
      ++driven;
    }
  driven_spin /= float(std::max(driven, 1));
  drivetrain_.update(dt, inputs_.throttle, forward_speed, driven_spin);
  float pedal_brake = std::max(inputs_.brake, drivetrain_.brake_request());
  if (std::abs(inputs_.throttle) <= kPedalDeadZone && std::abs(forward_speed) < kHoldSpeed)
    pedal_brake = std::max(pedal_brake, kHoldBrake);

  // Suspension: a ray down from each mount.
  std::array<float, wheel_count> spring{};
  std::array<glm::vec3, wheel_count> contact{}, normal{}, heading{};
  std::array<float, wheel_count> grip{};
  std::array<engine::RigidBody*, wheel_count> ground{};  // a moving body under the wheel
  const float reach = spec_.suspension_length + r;
  for (int i = 0; i < wheel_count; ++i) {
    Wheel& w = wheels_[size_t(i)];
    const glm::vec3 mount = pos + rot * w.mount;
    const float previous = w.compression;
    auto hit = physics_->raycast(mount, mount - up * reach, &object());
    w.steer = w.front ? steer_angle_ : 0.0f;
    heading[size_t(i)] = rot * glm::vec3(std::sin(w.steer), 0.0f, std::cos(w.steer));
    if (!hit) {
      w.grounded = false;
      w.compression = 0.0f;
      w.load = 0.0f;
      continue;
    }
    w.grounded = true;
    w.compression = std::max(0.0f, reach - hit->distance);
    contact[size_t(i)] = hit->point;
    normal[size_t(i)] = hit->normal;
    ground[size_t(i)] = hit->body;
    w.surface = surface_from_number(hit->surface);
    grip[size_t(i)] = spec_.grip * (w.front ? spec_.front_grip : spec_.rear_grip) * hit->friction *
                      surface_traits(w.surface).grip;
    const float k = spring_rate_[size_t(i)];
    float force = k * w.compression + damper_rate_[size_t(i)] * (w.compression - previous) / dt;
    if (w.compression > spec_.suspension_travel)  // the bump stop
      force += 4.0f * k * (w.compression - spec_.suspension_travel);
    spring[size_t(i)] = force;
  }
  // Anti-roll bars share the difference between the two sides of an axle.
  for (int axle = 0; axle < 2; ++axle) {
    Wheel& a = wheels_[size_t(axle * 2)];
    Wheel& b = wheels_[size_t(axle * 2 + 1)];
    const float f = spec_.anti_roll * (a.compression - b.compression);
    if (a.grounded) spring[size_t(axle * 2)] += f;
    if (b.grounded) spring[size_t(axle * 2 + 1)] -= f;
  }
  float total_load = 0.0f;
  for (int i = 0; i < wheel_count; ++i) {
    Wheel& w = wheels_[size_t(i)];
    spring[size_t(i)] = std::max(0.0f, spring[size_t(i)]);
    w.load =
        w.grounded ? spring[size_t(i)] * std::max(0.0f, glm::dot(up, normal[size_t(i)])) : 0.0f;
    total_load += w.load;
  }

  // Stability control works from the state before the tyres act.
  std::array<float, wheel_count> esp_brake{};
  float throttle_scale = 1.0f;
  if (assists.esp)
    compute_esp(up, forward_speed, rb->angular_velocity(), heading, contact, com, esp_brake,
                throttle_scale);

  // Torque split over the driven wheels.
  const float front_share = spec_.drive == Drive::all     ? spec_.front_torque_share
                            : spec_.drive == Drive::front ? 1.0f
                                                          : 0.0f;
  const float drive_total = drivetrain_.wheel_torque() * throttle_scale;
  const float peak_tan = std::tan(glm::radians(spec_.peak_slip_angle_degrees));
  const float h = dt / float(kWheelSubsteps);
  const float I = spec_.wheel_inertia;

  // Each grounded wheel's contact patch and slips, then the wheels' spin steps side by
  // side (they do not depend on each other, so the processor works on all four at once),
  // then the forces, wheel by wheel in order.
  struct Patch {
    bool rolling = false;  // grounded: the substeps below apply
    glm::vec3 f{0.0f}, s{0.0f};
    float vx = 0.0f, vy = 0.0f, denom = 1.0f, slip_tan = 0.0f, max_force = 0.0f;
    float drive = 0.0f, pedal = 0.0f, other = 0.0f;
    float fx_sum = 0.0f, fy_sum = 0.0f, drive_sum = 0.0f, brake_used = 0.0f;
  };
  std::array<Patch, wheel_count> patch{};
  const float pr = spec_.peak_slip_ratio;
  for (int i = 0; i < wheel_count; ++i) {
    Wheel& w = wheels_[size_t(i)];
    Patch& pa = patch[size_t(i)];
    const float axle_share = w.front ? front_share : 1.0f - front_share;
    pa.drive = w.driven ? drive_total * axle_share * 0.5f : 0.0f;
    pa.pedal = pedal_brake * spec_.brake_torque *
                   (w.front ? spec_.brake_front_share : 1.0f - spec_.brake_front_share) * 0.5f +
               esp_brake[size_t(i)];
    pa.other = (w.front ? 0.0f : inputs_.handbrake * spec_.handbrake_torque) +
               (w.driven ? drivetrain_.drag_torque() * axle_share * 0.5f : 0.0f) +
               spec_.rolling_resistance * w.load * r;

    if (!w.grounded) {
      // In the air the wheel only answers to its own torques.
      float free = w.spin + h * kWheelSubsteps * pa.drive / I;
      float stop = dt * (pa.pedal + pa.other) / I;
      w.spin = std::abs(free) <= stop ? 0.0f : free - sign(free) * stop;
      w.slip_ratio = w.slip_angle = 0.0f;
      w.slide_speed = 0.0f;
      w.drive_torque = pa.drive;
      w.brake_torque = pa.pedal;
      w.angle += w.spin * dt;
      continue;
    }

    // Contact patch frame on the ground.
    pa.rolling = true;
    const glm::vec3 n = normal[size_t(i)];
    glm::vec3 f = heading[size_t(i)] - n * glm::dot(heading[size_t(i)], n);
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : fwd;
    pa.f = f;
    pa.s = glm::cross(n, f);
    glm::vec3 vc = rb->point_velocity(contact[size_t(i)]);
    if (engine::RigidBody* under = ground[size_t(i)])
      vc -= under->point_velocity(contact[size_t(i)]);  // a moving platform
    pa.vx = glm::dot(vc, pa.f);
    pa.vy = glm::dot(vc, pa.s);
    pa.denom = std::max(std::abs(pa.vx), kMinSlipSpeed);
    pa.slip_tan = pa.vy / std::max(std::abs(pa.vx), kMinSlipAngleSpeed);
    pa.max_force = grip[size_t(i)] * w.load;
  }

  for (int k = 0; k < kWheelSubsteps; ++k)
    for (int i = 0; i < wheel_count; ++i) {
      Patch& pa = patch[size_t(i)];
      if (!pa.rolling) continue;
      Wheel& w = wheels_[size_t(i)];
      const float vx = pa.vx, denom = pa.denom, max_force = pa.max_force;
      const float kappa = (w.spin * r - vx) / denom;
      const TyreForce tf = tyre_force(kappa, pa.slip_tan, max_force, pr, peak_tan);
      // The force's slope against spin makes the update implicit, so stiff tyres stay calm.
      constexpr float eps = 1e-3f;
      const float ahead = tyre_force(kappa + eps, pa.slip_tan, max_force, pr, peak_tan).longitudinal;
      const float slope = std::max(0.0f, (ahead - tf.longitudinal) / eps) * r / denom;
      const float eff = I + h * r * slope;

      float t_drive = pa.drive;
      if (assists.tc && w.driven && t_drive != 0.0f) {
        // The fastest the wheel may turn before it slips past the limit.
        const float limit = (vx + sign(t_drive) * kTcSlip * denom) / r;
        const float next = w.spin + h * (t_drive - r * tf.longitudinal) / eff;
        if ((t_drive > 0.0f && next > limit) || (t_drive < 0.0f && next < limit)) {
          const float allowed = (limit - w.spin) * eff / h + r * tf.longitudinal;
          t_drive = t_drive > 0.0f ? std::clamp(allowed, 0.0f, t_drive)
                                   : std::clamp(allowed, t_drive, 0.0f);
          tc_acting_ = true;
        }
      }
      const float free = w.spin + h * (t_drive - r * tf.longitudinal) / eff;

      float t_brake = pa.pedal;
      if (assists.abs && t_brake > 0.0f && std::abs(vx) > kAbsMinSpeed) {
        // The slowest the wheel may turn before it slips past the limit.
        const float limit = (vx - sign(vx) * kAbsSlip * denom) / r;
        const float room = (free - limit) * sign(vx);  // spin the brake may take away
        const float allowed = std::max(0.0f, room) * eff / h;
        if (allowed < t_brake) {
          t_brake = allowed;
          abs_acting_ = true;
        }
      }
      const float stop = h * (t_brake + pa.other) / eff;
      const float next = std::abs(free) <= stop ? 0.0f : free - sign(free) * stop;
      const float fx = tf.longitudinal + slope * (next - w.spin);
      w.spin = next;
      pa.fx_sum += std::clamp(fx, -max_force, max_force);
      pa.fy_sum += tf.lateral;
      pa.drive_sum += t_drive;
      pa.brake_used += t_brake;
    }

  for (int i = 0; i < wheel_count; ++i) {
    Patch& pa = patch[size_t(i)];
    if (!pa.rolling) continue;
    Wheel& w = wheels_[size_t(i)];
    const glm::vec3 f = pa.f, s = pa.s;
    const float vx = pa.vx, vy = pa.vy, denom = pa.denom;
    float fx = pa.fx_sum / kWheelSubsteps;
    float fy = pa.fy_sum / kWheelSubsteps;
    // Near a standstill a tyre can only stop the sliding, not reverse it within a step.
    const float share = total_load > 0.0f ? rb->mass * w.load / total_load : 0.0f;
    const float lateral_cap = 0.8f * share * std::abs(vy) / dt;
    fy = std::clamp(fy, -lateral_cap, lateral_cap);
    if (w.spin == 0.0f) {
      const float cap = 0.8f * share * std::abs(vx) / dt;
      fx = std::clamp(fx, -cap, cap);
    }

    // Soft ground holds the tyre back on top of its own rolling resistance, more the
    // faster it goes; never more than what stops the wheel's share of the car in a step.
    const SurfaceTraits& ground_traits = surface_traits(w.surface);
    const float planar = std::sqrt(vx * vx + vy * vy);
    if (planar > 1e-3f && (ground_traits.rolling > 0.0f || ground_traits.wading > 0.0f || ground_traits.churn > 0.0f)) {
      const float resist = std::min(w.load * (ground_traits.rolling + ground_traits.wading * planar +
                                              ground_traits.churn * planar * planar),
                                    0.8f * share * planar / dt);
      rb->add_force_at_position(-(f * vx + s * vy) * (resist / planar), contact[size_t(i)]);
    }

    w.slip_ratio = (w.spin * r - vx) / denom;
    w.slide_speed = std::sqrt((w.spin * r - vx) * (w.spin * r - vx) + vy * vy);
    w.slip_angle = std::atan2(vy, std::max(std::abs(vx), 0.1f));
    w.drive_torque = pa.drive_sum / kWheelSubsteps;
    w.brake_torque = pa.brake_used / kWheelSubsteps;
    w.contact = contact[size_t(i)];
    w.angle += w.spin * dt;

    // Spring along the car's up axis at the contact; tyre forces at the contact raised
    // toward the centre of mass by the roll influence, so the car leans without tipping.
    rb->add_force_at_position(up * spring[size_t(i)], contact[size_t(i)]);
    const glm::vec3 lever = contact[size_t(i)] - com;
    const glm::vec3 at =
        contact[size_t(i)] - up * glm::dot(lever, up) * (1.0f - spec_.roll_influence);
    rb->add_force_at_position(f * fx + s * fy, at);
  }

  // Air: drag against the motion and, for cars that have it, downforce.
  const float speed = glm::length(v);
  if (speed > 0.01f) rb->add_force(-0.5f * kAirDensity * spec_.drag_area * speed * v);
  if (spec_.downforce > 0.0f) rb->add_force(-up * spec_.downforce * forward_speed * forward_speed);

  if (telemetry_)
    telemetry_->record(*this, telemetry_race_,
                       double(physics_->steps_taken() - telemetry_first_step_) * double(engine::PhysicsWorld::step_seconds));
}

void CarController::compute_esp(const glm::vec3& up, float forward_speed,
                                const glm::vec3& angular_velocity,
                                const std::array<glm::vec3, wheel_count>& headings,
                                const std::array<glm::vec3, wheel_count>& contacts,
                                const glm::vec3& com, std::array<float, wheel_count>& extra_brake,
                                float& throttle_scale) {
  if (std::abs(forward_speed) < kEspMinSpeed || grounded_wheels() < 3) return;
  const float vx = forward_speed;
  // The yaw rate the steering asks for (a steady turn of a mildly understeering car),
  // no more than the tyres can hold. Yaw about +y turns the nose toward +x, to the right,
  // as a right steer (+) does.
  float wanted =
      vx * std::tan(steer_angle_) / (spec_.wheelbase * (1.0f + kUndersteerGradient * vx * vx));
  const float limit = 0.85f * spec_.grip * kGravity / std::abs(vx);
  wanted = std::clamp(wanted, -limit, limit);
  const float actual = glm::dot(angular_velocity, up);
  const float error = actual - wanted;
  const float dead = 0.04f + 0.1f * std::abs(wanted);
  if (std::abs(error) <= dead) return;
  const float excess = error - sign(error) * dead;
  const bool oversteer = std::abs(actual) > std::abs(wanted) && actual * wanted >= 0.0f;

  // The yaw moment that cancels the error, from braking the one wheel that gives it best
  // (the outer front when the car turns in too far, the inner rear when it pushes wide).
  const float moment = -kEspGain * inertia_.y * excess;
  int best = -1;
  float best_arm = 0.0f;
  for (int i = 0; i < wheel_count; ++i) {
    const Wheel& w = wheels_[size_t(i)];
    if (!w.grounded || w.front != oversteer) continue;
    const glm::vec3 brake_dir = -headings[size_t(i)] * sign(vx);
    const float arm = glm::dot(glm::cross(contacts[size_t(i)] - com, brake_dir), up);
    if (arm * moment > 0.0f && (best < 0 || std::abs(arm) > std::abs(best_arm))) {
      best = i;
      best_arm = arm;
    }
  }
  if (best < 0 || std::abs(best_arm) < 0.1f) return;
  const float force = std::abs(moment / best_arm);
  extra_brake[size_t(best)] = std::min(force * spec_.wheel_radius, 0.4f * spec_.brake_torque);
  throttle_scale = oversteer ? std::max(0.2f, 1.0f - 2.5f * std::abs(excess))
                             : std::max(0.5f, 1.0f - std::abs(excess));
  esp_acting_ = true;
}

// ---------------------------------------------------------------------------------------

void CarController::late_update() {
  for (int i = 0; i < wheel_count; ++i) {
    engine::GameObject* vis = visuals_[size_t(i)].get();
    if (!vis) continue;
    const Wheel& w = wheels_[size_t(i)];
    const float extension = spec_.suspension_length - w.compression;
    vis->transform().local_position = w.mount - glm::vec3(0.0f, extension, 0.0f);
    vis->transform().local_rotation =
        glm::angleAxis(w.steer, glm::vec3(0, 1, 0)) * glm::angleAxis(w.angle, glm::vec3(1, 0, 0));
  }
}

}  // namespace vehicle
