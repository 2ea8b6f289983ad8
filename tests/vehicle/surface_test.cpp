// Surfaces under the tyres: a car that runs off the road and lifts off sheds speed on
// grass, sand, mud, snow and shallow water at its own rate, keeps it on a kerb, each
// wheel reports what it stands on, and the wheels throw up its dust or spray. The ground is one mesh with a surface per triangle,
// as a level's ground is.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engine/physics/physics_world.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/surface.h"
#include "vehicle/wheel_spray.h"

namespace {

using vehicle::Surface;
using vehicle_test::Track;

// Asphalt for z < 0 and `beyond` from z = 0 on, in 5 m triangles like a level's ground.
void make_split_ground(engine::GameObject& ground, Surface beyond) {
  vehicle_test::make_surface_ground(ground, 120, 300.0f,
                                    [beyond](const glm::vec3& p) { return p.z >= 0.0f ? beyond : Surface::asphalt; });
}

struct Coast {
  float loss = 0.0f;  // m/s lost in the second after all four wheels left the asphalt
  Surface under = Surface::asphalt;
  int puffs = 0;      // dust or spray in the air at the end
  Surface thrown = Surface::asphalt;
};

// Drives up to 25 m/s on the asphalt, lifts off just before the edge and coasts on.
Coast coast_onto(Surface beyond) {
  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::PrefStore prefs;
  physics.attach(engine);
  prefs.attach(engine);
  make_split_ground(engine.world.create("Ground"), beyond);
  engine::GameObject& car_object =
      engine.world.instantiate(vehicle::car_templates().at(0), {0, 0, -280}, glm::quat(1, 0, 0, 0));
  car_object.get<vehicle::StandardInput>()->enabled = false;
  auto& car = *car_object.get<vehicle::CarController>();
  auto frame = [&] { engine.run_frame(vehicle_test::kFrame); };
  for (int i = 0; i < 30; ++i) frame();
  car.set_inputs(0, 1, 0, 0);
  for (int i = 0; i < 3600 && car.speed() < 25.0f; ++i) frame();
  // Hold 25 m/s up to the edge, then lift.
  for (int i = 0; i < 3600 && car_object.transform().position().z < -3.0f; ++i) {
    car.set_inputs(0, car.speed() < 25.0f ? 0.6f : 0.0f, 0, 0);
    frame();
  }
  car.set_inputs(0, 0, 0, 0);
  // Wait until the rear wheels are off the asphalt too.
  for (int i = 0; i < 600 && car.wheel(2).surface != beyond && beyond != Surface::asphalt; ++i)
    frame();
  if (beyond == Surface::asphalt)
    while (car_object.transform().position().z < 3.0f) frame();
  const float before = car.speed();
  for (int i = 0; i < 60; ++i) frame();
  auto* spray = car_object.get<vehicle::WheelSpray>();
  return {before - car.speed(), car.surface_under(), spray ? spray->live_puffs() : -1,
          spray ? spray->last_surface() : Surface::asphalt};
}

TEST(Surface, NamesAndNumbersGoBothWays) {
  for (int i = 0; i < vehicle::kSurfaceCount; ++i) {
    const Surface s = Surface(i);
    EXPECT_EQ(vehicle::surface_from_name(vehicle::surface_name(s)), s);
    EXPECT_EQ(vehicle::surface_from_number(i), s);
  }
  EXPECT_FALSE(vehicle::surface_from_name("lava"));
  EXPECT_EQ(vehicle::surface_from_number(200), Surface::asphalt);
  EXPECT_EQ(vehicle::surface_from_number(-1), Surface::asphalt);
}

TEST(Surface, LeavingTheRoadLosesSpeedAtEachSurfacesRate) {
  const Coast road = coast_onto(Surface::asphalt);
  EXPECT_EQ(road.under, Surface::asphalt);
  EXPECT_EQ(road.puffs, 0) << "asphalt throws nothing up";
  // Speed lost in one second of coasting from 25 m/s beyond what asphalt takes (0.55 m/s
  // there), as measured on the van; the table's figure, g x (rolling + wading x speed),
  // is a little higher because the speed falls during the second.
  struct Case {
    Surface surface;
    float low, high;  // m/s; measured
  } cases[] = {
      {Surface::kerb, 0.0f, 0.3f},     // 0.09
      {Surface::gravel, 0.85f, 1.25f}, // 1.02
      {Surface::grass, 1.2f, 1.7f},    // 1.42
      {Surface::snow, 0.75f, 1.1f},    // 0.93
      {Surface::sand, 2.4f, 3.2f},     // 2.77
      {Surface::mud, 3.0f, 3.9f},      // 3.43
      {Surface::water, 3.9f, 5.0f},    // 4.45
  };
  std::printf("asphalt: %.2f m/s lost in 1 s\n", road.loss);
  for (const Case& c : cases) {
    SCOPED_TRACE(vehicle::surface_name(c.surface));
    const Coast off = coast_onto(c.surface);
    EXPECT_EQ(off.under, c.surface);
    // Off the road the wheels throw up the surface's dust or spray; kerbs throw nothing.
    if (vehicle::surface_traits(c.surface).spray == vehicle::Spray::none) {
      EXPECT_EQ(off.puffs, 0);
    } else {
      EXPECT_GT(off.puffs, 4);
      EXPECT_EQ(off.thrown, c.surface);
    }
    const float extra = off.loss - road.loss;
    std::printf("%s: %.2f m/s lost in 1 s, %.2f more than asphalt\n",
                vehicle::surface_name(c.surface), off.loss, extra);
    EXPECT_GT(extra, c.low);
    EXPECT_LT(extra, c.high);
  }
}

}  // namespace
