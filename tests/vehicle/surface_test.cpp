// Surfaces under the tyres: a car that runs off the road and lifts off sheds speed on
// grass, sand, mud, snow and shallow water at its own rate, keeps it on a kerb, each
// wheel reports what it stands on, and the wheels throw up its dust or spray. The ground is one mesh with a surface per triangle,
// as a level's ground is.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cmath>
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
  // is a little higher because the speed falls during the second (and the van sinks a little).
  struct Case {
    Surface surface;
    float low, high;  // m/s; measured
  } cases[] = {
      {Surface::kerb, 0.0f, 0.3f},     // 0.09
      {Surface::gravel, 1.5f, 2.0f},   // 1.72
      {Surface::grass, 2.0f, 2.6f},    // 2.29
      {Surface::snow, 1.45f, 1.95f},   // 1.69
      {Surface::sand, 3.6f, 4.6f},     // 4.06
      {Surface::mud, 4.4f, 5.6f},      // 5.02
      {Surface::water, 5.5f, 6.9f},    // 6.18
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

namespace {

// The top speed a car reaches with the throttle held on ground of one kind, from a
// standing start, or from `entry` m/s (how fast it arrives from the road): where the
// speed has settled after a minute.
float top_speed_on(int car_index, Surface ground, float entry = 0.0f) {
  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::PrefStore prefs;
  physics.attach(engine);
  prefs.attach(engine);
  vehicle_test::make_surface_ground(engine.world.create("Ground"), 100, 2500.0f,
                                    [ground](const glm::vec3&) { return ground; });
  engine::GameObject& car_object =
      engine.world.instantiate(vehicle::car_templates().at(size_t(car_index)), {0, 0, -2400}, glm::quat(1, 0, 0, 0));
  car_object.get<vehicle::StandardInput>()->enabled = false;
  auto& car = *car_object.get<vehicle::CarController>();
  for (int i = 0; i < 30; ++i) engine.run_frame(vehicle_test::kFrame);
  if (entry > 0.0f) car.body()->set_velocity({0, 0, entry});
  float top = 0.0f;
  for (int i = 0; i < 60 * 60; ++i) {
    // Throttle held, the wheel kept straight ahead as a driver would.
    const glm::vec3 f = car_object.transform().forward();
    const float yaw = std::atan2(f.x, f.z), turning = car.body()->angular_velocity().y;
    car.set_inputs(std::clamp(-3.0f * yaw - 0.5f * turning, -1.0f, 1.0f), 1, 0, 0);
    engine.run_frame(vehicle_test::kFrame);
    if (i >= 50 * 60) top = std::max(top, car.speed());  // the last ten seconds
  }
  return top;
}

class OffRoad : public ::testing::TestWithParam<int> {};

// Cutting across never pays: on grass no car goes faster than 60 % of its top speed on
// the road, on sand and mud less than on grass (on the gravel of a shoulder a little
// more), and a car that arrives at full speed is held back to that too.
TEST_P(OffRoad, GrassSandAndMudLimitEveryCarsSpeed) {
  const int car = GetParam();
  const float road = top_speed_on(car, Surface::asphalt);
  const float grass = top_speed_on(car, Surface::grass);
  const float sand = top_speed_on(car, Surface::sand);
  const float mud = top_speed_on(car, Surface::mud);
  const float gravel = top_speed_on(car, Surface::gravel);
  const float grass_from_road = top_speed_on(car, Surface::grass, road);
  std::printf("car %d top speed: road %.1f m/s, grass %.0f %%, gravel %.0f %%, sand %.0f %%, mud %.0f %%, grass from "
              "full speed %.0f %%\n",
              car, road, 100 * grass / road, 100 * gravel / road, 100 * sand / road, 100 * mud / road,
              100 * grass_from_road / road);
  EXPECT_LT(grass, 0.6f * road);
  EXPECT_LT(grass_from_road, 0.6f * road);
  EXPECT_LT(sand, grass);
  EXPECT_LT(mud, grass);
  EXPECT_LT(gravel, 0.7f * road);
  // Held back, not stopped: a car still drives on all of them.
  EXPECT_GT(mud, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryCar, OffRoad, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "Car" + std::to_string(info.param); });

}  // namespace
