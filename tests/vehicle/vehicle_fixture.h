#pragma once
// A flat test track in a real engine and physics world, with the shipped car templates:
// fixed 1/60 s frames, the preference store in memory, and a ground mesh whose grip can
// be lowered for slippery-road manoeuvres.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_templates.h"
#include "vehicle/standard_input.h"
#include "vehicle/surface.h"

namespace vehicle_test {

constexpr double kFrame = 1.0 / 60.0;

// Flat ground `2 * half` metres across in n x n squares of two triangles, like a level's
// terrain; each triangle's surface is what `surface_at` says for its first corner.
inline void make_surface_ground(engine::GameObject& ground, int n, float half,
                                const std::function<vehicle::Surface(const glm::vec3&)>& surface_at) {
  std::vector<glm::vec3> v;
  std::vector<uint32_t> idx;
  std::vector<uint8_t> surfaces;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) v.push_back({-half + 2 * half * x / n, 0, -half + 2 * half * z / n});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = uint32_t(z * (n + 1) + x), b = a + 1, c = a + uint32_t(n) + 1, d = c + 1;
      idx.insert(idx.end(), {a, c, b, b, c, d});
      const auto s = uint8_t(surface_at(v[a]));
      surfaces.insert(surfaces.end(), {s, s});
    }
  ground.add<engine::Collider>().set_mesh(engine::PhysicsMesh::build(v, idx, surfaces));
}

// A square of flat ground, 3 km across, made of triangles like a level's terrain.
inline void make_track(engine::GameObject& ground, float friction) {
  std::vector<glm::vec3> v;
  std::vector<uint32_t> idx;
  const int n = 20;
  const float half = 1500.0f;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x)
      v.push_back({-half + 2 * half * x / n, 0, -half + 2 * half * z / n});
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  auto& col = ground.add<engine::Collider>();
  col.friction = friction;
  col.set_mesh(v, idx);
}

class Track {
 public:
  explicit Track(float friction = 1.0f) {
    physics.attach(engine);
    prefs.attach(engine);
    engine::GameObject& ground = engine.world.create("Ground");
    ground.set_tag("Ground");
    make_track(ground, friction);
  }

  // A car from the shipped list (or from `spec`), driven only by the test.
  vehicle::CarController& spawn(int index, glm::vec3 at = {0, 0, -1000},
                                glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    return place(
        engine.world.instantiate(vehicle::car_templates().at(size_t(index)), at, rotation));
  }
  vehicle::CarController& spawn(const vehicle::CarData& spec, glm::vec3 at = {0, 0, -1000}) {
    return place(engine.world.instantiate(vehicle::car_template(spec), at, glm::quat(1, 0, 0, 0)));
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.run_frame(kFrame);
  }
  // Full throttle until the car is going `speed` m/s (at most a minute).
  void drive_up_to(vehicle::CarController& car, float speed) {
    car.set_inputs(0, 1, 0, 0);
    for (int i = 0; i < 3600 && car.speed() < speed; ++i) run(1);
  }
  // Heading of the car in degrees, + turning right.
  static float heading(const vehicle::CarController& car) {
    glm::vec3 f = car.object().transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::PrefStore prefs;

 private:
  vehicle::CarController& place(engine::GameObject& car) {
    car.get<vehicle::StandardInput>()->enabled = false;
    auto* controller = car.get<vehicle::CarController>();
    run(30);  // settle on the springs
    return *controller;
  }
};

}  // namespace vehicle_test
