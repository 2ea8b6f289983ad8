// The cost of the physics step the game runs 50 times a second: one car on a level-sized
// terrain mesh (100 x 100 cells, 20,000 triangles, rolling hills), and the same world
// without the car for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_templates.h"
#include "vehicle/standard_input.h"

namespace {

struct Level {
  engine::Engine engine;
  engine::PhysicsWorld physics;
  vehicle::CarController* car = nullptr;

  explicit Level(bool with_car) {
    physics.attach(engine);
    const int cells = 100;
    const float size = 1000.0f;
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    for (int z = 0; z <= cells; ++z)
      for (int x = 0; x <= cells; ++x) {
        float px = -size / 2 + size * x / cells, pz = -size / 2 + size * z / cells;
        v.push_back({px, 1.5f * std::sin(px * 0.02f) * std::cos(pz * 0.015f), pz});
      }
    for (int z = 0; z < cells; ++z)
      for (int x = 0; x < cells; ++x) {
        uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
        idx.insert(idx.end(), {a, c, b, b, c, d});
      }
    engine.world.create("Ground").add<engine::Collider>().set_mesh(v, idx);
    if (with_car) {
      auto& o =
          engine.world.instantiate(vehicle::car_templates()[0], {0, 3, 0}, glm::quat(1, 0, 0, 0));
      o.get<vehicle::StandardInput>()->enabled = false;
      car = o.get<vehicle::CarController>();
      car->set_inputs(0.5f, 0.6f, 0, 0);  // circles on the hills
    }
    engine.world.initialize_pending();
    for (int i = 0; i < 200; ++i) physics.step();  // settled and under way
  }
};

void BM_PhysicsStepWithOneCar(benchmark::State& state) {
  Level level(true);
  for (auto _ : state) level.physics.step();
  state.counters["speed_mps"] = level.car->speed();
  state.counters["triangles"] = 20000;
}
BENCHMARK(BM_PhysicsStepWithOneCar);

void BM_PhysicsStepEmptyLevel(benchmark::State& state) {
  Level level(false);
  for (auto _ : state) level.physics.step();
}
BENCHMARK(BM_PhysicsStepEmptyLevel);

// The whole frame at 60 fps with the car (physics, component updates, wheel placement).
void BM_FrameWithOneCar(benchmark::State& state) {
  Level level(true);
  for (auto _ : state) level.engine.run_frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithOneCar);

}  // namespace

BENCHMARK_MAIN();
