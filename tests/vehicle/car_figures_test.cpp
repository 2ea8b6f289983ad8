// The four cars' figures on a flat track, as a road test would take them: 0-100 km/h,
// top speed and the most sideways grip, in unlock order and each plausible for what the
// car is; and the last car, the quickest, stays drivable: at full lock and full
// throttle it slides but does not spin round, and with the first-run assists (traction
// and stability control) it holds its line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/vehicle/vehicle_fixture.h"

namespace {

using vehicle::CarController;
using vehicle_test::Track;

struct Figures {
  float to_100 = 99.0f;  // seconds from standing to 100 km/h
  float top = 0.0f;      // m/s
  float lateral = 0.0f;  // g, the most held in a steady turn at 60 km/h
};

Figures road_test(int index) {
  Figures f;
  {
    // A straight 8 km long: a minute at full throttle is enough for every car's top speed.
    engine::Engine engine;
    engine::PhysicsWorld physics;
    engine::PrefStore prefs;
    physics.attach(engine);
    prefs.attach(engine);
    vehicle_test::make_surface_ground(engine.world.create("Ground"), 160, 4000.0f,
                                      [](const glm::vec3&) { return vehicle::Surface::asphalt; });
    engine::GameObject& o =
        engine.world.instantiate(vehicle::car_templates().at(size_t(index)), {0, 0, -3900}, glm::quat(1, 0, 0, 0));
    o.get<vehicle::StandardInput>()->enabled = false;
    CarController& car = *o.get<CarController>();
    for (int i = 0; i < 30; ++i) engine.run_frame(vehicle_test::kFrame);
    car.set_inputs(0, 1, 0, 0);
    for (int i = 0; i < 70 * 60; ++i) {
      engine.run_frame(vehicle_test::kFrame);
      if (f.to_100 > 98.0f && car.speed() >= 100.0f / 3.6f) f.to_100 = float(i + 1) / 60.0f;
      f.top = std::max(f.top, car.speed());
    }
  }
  // A widening steady turn at 60 km/h: the wheel turned in steps, the speed held, the
  // sideways acceleration (speed times yaw rate) after each has settled.
  for (float steer = 0.2f; steer <= 1.01f; steer += 0.2f) {
    Track track;
    CarController& car = track.spawn(index);
    track.drive_up_to(car, 60.0f / 3.6f);
    float sum = 0.0f;
    for (int i = 0; i < 180; ++i) {
      car.set_inputs(steer, car.speed() < 60.0f / 3.6f ? 1.0f : 0.2f, 0, 0);
      track.run(1);
      if (i >= 120) sum += std::abs(car.speed() * car.body()->angular_velocity().y) / 9.81f / 60.0f;
    }
    f.lateral = std::max(f.lateral, sum);
  }
  return f;
}

// Full lock and full throttle from 15 m/s for ten seconds: how many times the car turns
// more than 70 degrees away from where it is going (spins).
int spins_at_full_lock(int index, bool first_run_assists) {
  Track track;
  CarController& car = track.spawn(index);
  car.assists.tc = car.assists.esp = first_run_assists;
  track.drive_up_to(car, 15.0f);
  int spins = 0;
  bool spinning = false;
  for (int i = 0; i < 600; ++i) {
    car.set_inputs(1, 1, 0, 0);
    track.run(1);
    const glm::vec3 v = car.body()->velocity(), f = car.object().transform().forward();
    const float slip = std::abs(glm::degrees(std::atan2(glm::cross(f, v).y, glm::dot(f, v))));
    const bool now = glm::length(v) > 3.0f && slip > 70.0f;
    spins += now && !spinning;
    spinning = now;
  }
  return spins;
}

TEST(CarFigures, InUnlockOrderAndPlausibleForEachCar) {
  std::vector<Figures> f;
  for (int i = 0; i < 4; ++i) {
    f.push_back(road_test(i));
    std::printf("car %d: 0-100 km/h %.1f s, top %.0f km/h, %.2f g\n", i, f.back().to_100, f.back().top * 3.6f,
                f.back().lateral);
  }
  for (int i = 1; i < 4; ++i) EXPECT_LT(f[size_t(i)].to_100, f[size_t(i - 1)].to_100) << "car " << i;
  // The van, a hatchback: 0-100 in about ten seconds, 160-190 km/h.
  EXPECT_GT(f[0].to_100, 8.0f);
  EXPECT_LT(f[0].to_100, 12.0f);
  // The military car: 4.8 tonnes, a big engine; quicker than the SUV but no sports car,
  // and it leans on its tyres like a heavy vehicle.
  EXPECT_GT(f[2].to_100, 7.5f);
  EXPECT_LT(f[2].top * 3.6f, 200.0f);
  EXPECT_LT(f[2].lateral, 0.85f);
  // The Cobra: a sports car, the quickest and the best held.
  EXPECT_LT(f[3].to_100, 4.5f);
  EXPECT_GT(f[3].to_100, 3.0f);
  EXPECT_GT(f[3].top * 3.6f, 250.0f);
  for (int i = 0; i < 3; ++i) EXPECT_GT(f[3].lateral, f[size_t(i)].lateral) << "car " << i;
}

TEST(CarFigures, TheCobraSlidesAtFullLockAndThrottleButDoesNotSpin) {
  const int bare = spins_at_full_lock(3, false), assisted = spins_at_full_lock(3, true);
  std::printf("Cobra at full lock and throttle for 10 s: %d spins without assists, %d with the first-run ones\n", bare,
              assisted);
  EXPECT_LE(bare, 1);
  EXPECT_EQ(assisted, 0);
}

}  // namespace
