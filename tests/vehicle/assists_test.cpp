// The three driving assists: each is switched on at car creation by its stored choice
// holding 8 (not by 2, the "off" value), keeps the car's own setting otherwise, and
// really changes a manoeuvre.
#include <algorithm>

#include "vehicle_fixture.h"

using namespace vehicle_test;
using vehicle::CarController;

namespace {

// The stored value of every assist key for one run: 0 leaves the keys missing.
void store_choice(Track& track, int value) {
  if (value == 0) return;
  for (const char* key : {"ABS", "TC", "ESP"}) track.prefs.set_int(key, value);
}

// Brake hard at 20 m/s with full right steer: how far the car turns in a second.
float braking_turn(int choice) {
  Track track;
  store_choice(track, choice);
  CarController& car = track.spawn(0);
  track.drive_up_to(car, 20.0f);
  const float before = Track::heading(car);
  car.set_inputs(1, 0, 1, 0);
  track.run(60);
  return Track::heading(car) - before;
}

struct Launch {
  float max_slip;
  float speed;
};
// Full throttle from a standstill on a slippery road (grip 0.3), for three seconds.
Launch slippery_launch(int choice) {
  Track track(0.3f);
  store_choice(track, choice);
  CarController& car = track.spawn(1);
  car.set_inputs(0, 1, 0, 0);
  Launch out{0, 0};
  for (int f = 0; f < 180; ++f) {
    track.run(1);
    for (int w = 0; w < CarController::wheel_count; ++w)
      out.max_slip = std::max(out.max_slip, car.wheel(w).slip_ratio);
  }
  out.speed = car.speed();
  return out;
}

struct LaneChange {
  float yaw_after;  // largest yaw rate once the wheel is straight again, rad/s
  float max_slide;  // largest angle between heading and travel, degrees
};
// The Black Cobra at 30 m/s swerves right, then left, then straightens the wheel.
// A flick one way and back at 15 m/s on a wet road, in a sports car set up loose at the
// rear (the shipped cars' lock at speed is only what their tyres can use, and they are set
// up to stay calm: a flick hardly unsettles them).
LaneChange lane_change(int choice) {
  Track track(0.6f);
  store_choice(track, choice);
  vehicle::CarData loose = vehicle::car_data_list()[3];
  loose.rear_grip = 0.85f;
  CarController& car = track.spawn(loose);
  track.drive_up_to(car, 15.0f);
  LaneChange out{0, 0};
  for (int f = 0; f < 240; ++f) {
    car.set_inputs(f < 30 ? 1.0f : f < 60 ? -1.0f : 0.0f, 0.5f, 0, 0);
    track.run(1);
    const engine::Transform& t = car.object().transform();
    const glm::vec3 v = car.body()->velocity();
    if (f >= 60)
      out.yaw_after = std::max(out.yaw_after, std::abs(car.body()->angular_velocity().y));
    const float slide = glm::degrees(std::atan2(glm::dot(v, t.right()), glm::dot(v, t.forward())));
    out.max_slide = std::max(out.max_slide, std::abs(slide));
  }
  return out;
}

}  // namespace

TEST(Assists, SwitchedOnByEightOnly) {
  struct Case {
    int stored;
    bool on;
  };
  for (Case c : {Case{8, true}, Case{2, false}, Case{0, false}, Case{28, false}}) {
    Track track;
    store_choice(track, c.stored);
    CarController& car = track.spawn(2);
    EXPECT_EQ(car.assists.abs, c.on) << "stored " << c.stored;
    EXPECT_EQ(car.assists.tc, c.on) << "stored " << c.stored;
    EXPECT_EQ(car.assists.esp, c.on) << "stored " << c.stored;
  }
}

TEST(Assists, OtherValuesKeepTheCarsOwnSetting) {
  vehicle::CarData spec = vehicle::car_data_list()[0];
  spec.abs = true;
  spec.esp = true;
  Track track;
  store_choice(track, 2);
  CarController& car = track.spawn(spec);
  EXPECT_TRUE(car.assists.abs) << "2 does not switch off what the car has of its own";
  EXPECT_FALSE(car.assists.tc);
  EXPECT_TRUE(car.assists.esp);
}

TEST(Assists, AntiLockBrakesKeepTheCarSteeringUnderHardBraking) {
  const float locked = braking_turn(2);
  const float with_abs = braking_turn(8);
  EXPECT_LT(std::abs(locked), 6.0f) << "locked front wheels do not steer";
  EXPECT_GT(with_abs, 12.0f) << "with ABS the car turns while it brakes";
}

TEST(Assists, AntiLockBrakesStopSoonerThanLockedWheels) {
  auto stopping_distance = [](int choice) {
    Track track;
    store_choice(track, choice);
    CarController& car = track.spawn(0);
    track.drive_up_to(car, 25.0f);
    const float from = car.object().transform().position().z;
    car.set_inputs(0, 0, 1, 0);
    bool acted = false;
    for (int f = 0; f < 400 && car.speed() > 0.05f; ++f) {
      track.run(1);
      acted = acted || car.abs_acting();
    }
    EXPECT_EQ(acted, choice == 8);
    return car.object().transform().position().z - from;
  };
  const float locked = stopping_distance(2);
  const float with_abs = stopping_distance(8);
  EXPECT_LT(with_abs, locked - 2.0f);
}

TEST(Assists, TractionControlStopsWheelSpinOnLowGrip) {
  const Launch spinning = slippery_launch(2);
  const Launch controlled = slippery_launch(8);
  EXPECT_GT(spinning.max_slip, 2.0f) << "the driven wheels spin up without it";
  EXPECT_LT(controlled.max_slip, 0.25f) << "with it they stay near the best slip";
  EXPECT_GT(controlled.speed, spinning.speed + 1.0f) << "and the car pulls away better";
}

TEST(Assists, StabilityControlTamesTheSwerve) {
  const LaneChange loose = lane_change(2);
  const LaneChange held = lane_change(8);
  EXPECT_GT(loose.max_slide, 8.0f) << "without it the tail steps out";
  EXPECT_LT(held.max_slide, loose.max_slide * 0.6f);
  EXPECT_LT(held.yaw_after, loose.yaw_after * 0.8f) << "less yaw overshoot";
}
