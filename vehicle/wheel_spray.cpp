/*
 * Throws puffs from the wheels and flies them until they fade, using a ring of objects made once
 * in on_start. Each update first adds to every wheel's debt in due_ and calls throw_puff for each
 * whole puff owed, then moves all live puffs. That order matters: throw_puff makes a puff visible
 * but only the second loop places and scales its object, so a new puff is never shown where its
 * slot was last used.
 */
#include "vehicle/wheel_spray.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/car_controller.h"

namespace vehicle {

namespace {

// A wheel throws this many puffs a second per m/s above the threshold, and as many again
// per m/s its tyre slides.
constexpr float kPerSpeed = 0.9f;
constexpr float kPerSlide = 2.0f;
constexpr float kQuietSpeed = 3.0f;  // m/s; slower than this a rolling wheel throws nothing
constexpr float kGravity = 9.81f;

// Per kind of spray: life in seconds, full-grown scale, starting opacity, share of gravity, and
// upward speed in m/s. throw_puff varies life, size and lift at random.
struct Look {
  float life, size, alpha, fall, lift;
};
Look look_of(Spray spray) {
  switch (spray) {
    case Spray::dust: return {1.1f, 0.8f, 0.35f, 0.05f, 1.2f};
    case Spray::dirt: return {0.6f, 0.4f, 0.6f, 0.6f, 2.5f};
    case Spray::snow: return {0.9f, 0.6f, 0.55f, 0.2f, 2.0f};
    case Spray::water: return {0.5f, 0.45f, 0.45f, 0.9f, 3.0f};
    case Spray::none: break;
  }
  return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

}  // namespace

void WheelSpray::on_start() {
  // Built once and shared by the puffs of every car.
  static const auto mesh =
      std::make_shared<const engine::MeshData>(engine::make_sphere(0.5f, 4, 8, glm::vec4(1.0f)));
  for (Puff& p : puffs_) {
    engine::GameObject& o = world().create("Spray");
    auto& r = o.add<engine::MeshRenderer>();
    r.mesh = mesh;
    r.cast_shadows = false;
    r.visible = false;
    p.object = o.ref();
    p.renderer = &r;
  }
}

float WheelSpray::random01() {
  // The product wraps at 32 bits by design. The top 24 bits fit a float exactly, so the result
  // stays below 1.
  seed_ = seed_ * 1664525u + 1013904223u;
  return float(seed_ >> 8) / float(1u << 24);
}

int WheelSpray::live_puffs() const {
  int n = 0;
  for (const Puff& p : puffs_) n += p.live;
  return n;
}

void WheelSpray::throw_puff(const glm::vec3& at, const glm::vec3& car_velocity, Surface surface) {
  const SurfaceTraits& traits = surface_traits(surface);
  const Look look = look_of(traits.spray);
  // Slots are taken in turn, so when all are in the air the puff thrown longest ago is cut short
  // and reused.
  Puff& p = puffs_[size_t(next_)];
  next_ = (next_ + 1) % kPuffs;
  p.live = true;
  p.age = 0.0f;
  p.life = look.life * (0.8f + 0.4f * random01());
  p.size = look.size * (0.7f + 0.6f * random01());
  p.alpha = look.alpha;
  p.fall = look.fall;
  p.position = at + glm::vec3(random01() - 0.5f, 0.1f, random01() - 0.5f) * 0.4f;
  // Thrown up and back, slower than the car, so it trails behind.
  p.velocity = car_velocity * 0.35f +
               glm::vec3((random01() - 0.5f) * 1.5f, look.lift * (0.6f + 0.6f * random01()),
                         (random01() - 0.5f) * 1.5f);
  // The renderer is a plain pointer, valid only while its object exists, so the object is looked
  // up first.
  if (auto* r = p.object.get() ? p.renderer : nullptr) {
    r->tint = glm::vec4(traits.spray_color[0], traits.spray_color[1], traits.spray_color[2], p.alpha);
    r->visible = true;
  }
  last_surface_ = surface;
}

void WheelSpray::update() {
  const float dt = engine().clock.delta_time();
  if (dt <= 0.0f) return;  // paused: the puffs hang where they are
  auto* car = object().get<CarController>();
  auto* body = object().get<engine::RigidBody>();
  if (car && body && !body->frozen()) {
    const glm::vec3 v = body->velocity();
    const float speed = glm::length(v);
    for (int i = 0; i < CarController::wheel_count; ++i) {
      const CarController::Wheel& w = car->wheel(i);
      float& due = due_[size_t(i)];
      if (!w.grounded || surface_traits(w.surface).spray == Spray::none) {
        // Dropping the remainder keeps an old debt from coming out when the wheel next meets loose
        // ground.
        due = 0.0f;
        continue;
      }
      // At 20 m/s without sliding this is 0.9 x 17 = 15.3 puffs a second; with a 0.02 s frame the
      // debt grows by 0.306, so the fourth frame reaches 1.224, throws one and carries 0.224 over.
      due += dt * (kPerSpeed * std::max(0.0f, speed - kQuietSpeed) + kPerSlide * w.slide_speed);
      for (; due >= 1.0f; due -= 1.0f) throw_puff(w.contact, v, w.surface);
    }
  }
  for (Puff& p : puffs_) {
    if (!p.live) continue;
    engine::GameObject* o = p.object.get();
    p.age += dt;
    // An object that is already gone frees its slot without touching the renderer.
    if (p.age >= p.life || !o) {
      p.live = false;
      if (o) p.renderer->visible = false;
      continue;
    }
    p.velocity.y -= kGravity * p.fall * dt;
    // The floor at 0 keeps a frame longer than 2/3 s from turning the puff around.
    p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);  // the air slows it
    p.position += p.velocity * dt;
    const float t = p.age / p.life;
    o->transform().set_position(p.position);
    // Grows from 30% to full size while the opacity falls to nothing: halfway through its life a
    // puff has 65% of its size and half its alpha.
    o->transform().local_scale = glm::vec3(p.size * (0.3f + 0.7f * t));
    p.renderer->tint.a = p.alpha * (1.0f - t);
  }
}

}  // namespace vehicle
