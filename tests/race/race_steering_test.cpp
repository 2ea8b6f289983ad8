// Steering by hand: tilt stays direct (relative to the calibrated neutral, past the dead
// zone, through the response curve); the keys and the stick ease the wheel in at a rate
// that falls with speed and let it come back to the centre smoothly.
#include <cmath>
#include <cstdio>

#include "RaceFixture.h"
#include "race/RaceRules.h"
#include "race/SteeringFeel.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace quendal::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const glm::vec3 kLevel{0.0f, 0.0f, -1.0f};

// A phone held in landscape, turned by `roll` degrees like a wheel (+ to the right) and
// leaned back by `lean` degrees from upright.
glm::vec3 held(float roll, float lean) {
  const float r = glm::radians(roll), l = glm::radians(lean);
  return {std::sin(r) * std::cos(l), -std::cos(r) * std::cos(l), -std::sin(l)};
}

// Holds `intent` on the keys for `seconds` at `speed`; the wheel's value then.
float hold_keys(SteeringFeel& feel, float intent, float speed, float seconds, float sensitivity = 1.2f) {
  for (int i = 0; i < int(seconds / kDt + 0.5f); ++i) feel.update(true, intent, kLevel, sensitivity, speed, kDt);
  return feel.value();
}

// Full lock in a fraction of a second at any speed, a little slower the faster the car
// goes (the car's lock itself is smaller at speed).
TEST(SteeringFeel, KeysBuildTheLockInHalfASecondAtAnySpeed) {
  struct Case {
    float speed, seconds, expected;
  } cases[] = {
      {0.0f, 0.2f, 0.5f},      // 2.5 per second standing
      {0.0f, 0.5f, 1.0f},      // full lock in 0.4 s
      {22.35f, 0.2f, 0.445f},  // 2.22 per second at 50 mph
      {22.35f, 0.5f, 1.0f},    // full lock in 0.45 s
      {44.7f, 0.2f, 0.4f},     // 2.0 per second at 100 mph
      {44.7f, 0.5f, 1.0f},     // full lock in 0.5 s
  };
  for (const Case& c : cases) {
    SteeringFeel feel;
    EXPECT_NEAR(hold_keys(feel, 1.0f, c.speed, c.seconds), c.expected, 0.02f)
        << c.speed << " m/s for " << c.seconds << " s";
    SteeringFeel left;
    EXPECT_NEAR(hold_keys(left, -1.0f, c.speed, c.seconds), -c.expected, 0.02f);
  }
}

// The sensitivity setting works on the keys as on tilt: the first-run 1.2 as above, half
// of it half the lock at half the pace, more of it the same full lock sooner.
TEST(SteeringFeel, KeysFollowTheSensitivitySetting) {
  struct Case {
    float sensitivity, speed, seconds, expected;
  } cases[] = {
      {1.2f, 0.0f, 0.2f, 0.5f},   // as it always was
      {0.6f, 0.0f, 0.2f, 0.25f},  // 1.25 per second standing,
      {0.6f, 0.0f, 1.0f, 0.5f},   // up to half lock
      {0.6f, 18.0f, 0.2f, 0.227f},
      {0.3f, 0.0f, 1.0f, 0.25f},
      {2.4f, 0.0f, 0.1f, 0.5f},   // 5 per second standing,
      {2.4f, 0.0f, 1.0f, 1.0f},   // never past full lock
      {2.4f, 18.0f, 0.2f, 0.909f},
      {3.0f, 0.0f, 0.1f, 0.625f}, // the top of the slider
      {0.1f, 0.0f, 2.0f, 0.083f}, // the bottom: a twelfth of the lock, as tilt gives
      {0.0f, 0.0f, 0.2f, 0.5f},   // no setting stored: the first-run one
  };
  for (const Case& c : cases) {
    SteeringFeel feel;
    EXPECT_NEAR(hold_keys(feel, 1.0f, c.speed, c.seconds, c.sensitivity), c.expected, 0.02f)
        << "sensitivity " << c.sensitivity << ", " << c.speed << " m/s for " << c.seconds << " s";
    SteeringFeel left;
    EXPECT_NEAR(hold_keys(left, -1.0f, c.speed, c.seconds, c.sensitivity), -c.expected, 0.02f);
  }
  // Half the stick at twice the sensitivity is the whole lock, as half the tilt is.
  SteeringFeel stick;
  EXPECT_NEAR(hold_keys(stick, 0.5f, 0.0f, 1.0f, 2.4f), 1.0f, 1e-5f);
}

TEST(SteeringFeel, LettingGoComesBackToTheCentreSmoothly) {
  SteeringFeel feel;
  hold_keys(feel, 1.0f, 0.0f, 1.0f);
  ASSERT_FLOAT_EQ(feel.value(), 1.0f);
  float before = feel.value();
  float t = 0.0f;
  while (feel.value() > 0.0f && t < 2.0f) {
    feel.update(true, 0.0f, kLevel, 1.2f, 18.0f, kDt);
    t += kDt;
    EXPECT_LT(feel.value(), before);               // always on the way home,
    EXPECT_LT(before - feel.value(), 0.11f);       // never in a jump,
    EXPECT_GE(feel.value(), 0.0f);                 // and not past the centre
    before = feel.value();
  }
  EXPECT_GT(t, 0.25f);
  EXPECT_LT(t, 0.5f);
  // Once the keys let go of the simulated device it reads level again; the wheel keeps
  // easing home rather than snapping to the tilt.
  hold_keys(feel, 1.0f, 0.0f, 1.0f);
  feel.update(false, 0.0f, kLevel, 1.2f, 0.0f, kDt);
  EXPECT_GT(feel.value(), 0.8f);
  // A counter-steer goes through the centre and on to the other side.
  EXPECT_LT(hold_keys(feel, -1.0f, 0.0f, 0.8f), -0.3f);
}

// Calibration, dead zone and curve, through the race controller as a driver holds the
// phone: the steering value handed to the car after a frame of each hold.
class TiltSteering : public RaceFixture {
 protected:
  float steering_for(glm::vec3 reading) {
    input->set_acceleration(reading);
    frames(2);
    return controller().inputs().steering;
  }
  void start_race(float sensitivity = 1.2f) {
    store->set_float("Accelerometer", sensitivity);
    load();
    frame();
  }
};

TEST_F(TiltSteering, WithoutNewSettingsTiltSteersAsBefore) {
  start_race();
  // No calibration, dead zone or curve stored: the sideways g times the sensitivity.
  EXPECT_NEAR(steering_for({0.5f, -0.9f, -0.4f}), 0.6f, 1e-5f);
  EXPECT_NEAR(steering_for({-0.25f, 0.0f, -0.97f}), -0.3f, 1e-5f);
  EXPECT_FLOAT_EQ(steering_for({0.9f, -0.4f, 0.0f}), 1.0f);
  // Direct: the full value in the frame after the reading, no easing.
  EXPECT_NEAR(steering_for(held(-20.0f, 0.0f)), -1.2f * std::sin(glm::radians(20.0f)), 1e-4f);
}

TEST_F(TiltSteering, CalibrationMakesATiltedHoldReadAsStraight) {
  struct Case {
    const char* hold;
    glm::vec3 neutral;  // what "Calibrate" stored
    glm::vec3 straight, turned;
    float turned_steering;
  } cases[] = {
      // Upright, turned 20 degrees to the right: turning 10 more reads as 10 from upright.
      {"upright, turned", held(20, 0), held(20, 0), held(30, 0), 1.2f * std::sin(glm::radians(10.0f))},
      // Leaned back 50 degrees and turned left 15: the same, scaled by the lean.
      {"leaned back, turned", held(-15, 50), held(-15, 50), held(-5, 50),
       1.2f * std::sin(glm::radians(10.0f)) * std::cos(glm::radians(50.0f))},
      // Nearly flat, tipped right: the tip is taken off.
      {"flat, tipped", {0.2f, -0.1f, -0.97f}, {0.2f, -0.1f, -0.97f}, {0.35f, -0.1f, -0.93f}, 1.2f * 0.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    TiltSettings::calibrate(*store, c.neutral);
    start_race();
    EXPECT_NEAR(steering_for(c.straight), 0.0f, 1e-4f);
    EXPECT_NEAR(steering_for(c.turned), c.turned_steering, 2e-3f);
    // Without the calibration the same hold would steer.
    EXPECT_GT(std::abs(tilt_steering(c.straight.x, 1.2f)), 0.15f);
  }
}

TEST_F(TiltSteering, DeadZoneHoldsSmallTiltsStraightAndTheCurveSoftensTheCentre) {
  struct Case {
    float dead_zone, curve, x, expected;
  } cases[] = {
      {0.1f, 1.0f, 0.08f, 0.0f},                      // inside the dead zone
      {0.1f, 1.0f, -0.1f, 0.0f},                      // on its edge
      {0.1f, 1.0f, 0.2f, 1.2f * 0.1f / 0.9f},         // past it, from zero
      {0.1f, 1.0f, -0.55f, -1.2f * 0.45f / 0.9f},
      {0.0f, 2.0f, 0.5f, 1.2f * 0.25f},               // a squared response
      {0.0f, 2.0f, -0.2f, -1.2f * 0.04f},
      {0.1f, 2.0f, 0.55f, 1.2f * 0.25f},              // both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dead zone " << c.dead_zone << " curve " << c.curve << " x " << c.x);
    store->set_float(TiltSettings::kDeadZone, c.dead_zone);
    store->set_float(TiltSettings::kCurve, c.curve);
    start_race();
    EXPECT_NEAR(steering_for({c.x, 0.0f, -std::sqrt(1.0f - c.x * c.x)}), c.expected, 1e-4f);
  }
}

TEST_F(TiltSteering, KeysEaseTheWheelThroughTheRaceController) {
  start_race();
  input->key_down(engine::Key::right);
  run_for(0.2);
  // Standing still, 0.2 s of Right is half a lock (it used to be 0.72 and full in 0.33 s).
  EXPECT_NEAR(controller().inputs().steering, 0.5f, 0.05f);
  run_for(0.3);
  EXPECT_FLOAT_EQ(controller().inputs().steering, 1.0f);
  input->key_up(engine::Key::right);
  run_for(0.1);
  const float part_way = controller().inputs().steering;
  EXPECT_GT(part_way, 0.2f);
  EXPECT_LT(part_way, 0.8f);
  run_for(0.5);
  EXPECT_FLOAT_EQ(controller().inputs().steering, 0.0f);
  // A tilt from the device takes over at once.
  EXPECT_NEAR(steering_for({0.5f, -0.9f, -0.4f}), 0.6f, 1e-5f);
}

// The stored setting reaches the keys through the race controller: at half the usual
// sensitivity a held key gives half the lock.
TEST_F(TiltSteering, KeysFollowTheStoredSensitivity) {
  start_race(0.6f);
  input->key_down(engine::Key::right);
  run_for(0.2);
  EXPECT_NEAR(controller().inputs().steering, 0.25f, 0.05f);
  run_for(1.0);
  EXPECT_NEAR(controller().inputs().steering, 0.5f, 1e-5f);
  input->key_up(engine::Key::right);
  run_for(1.0);
  EXPECT_FLOAT_EQ(controller().inputs().steering, 0.0f);
}

// How far the car swings at 18 m/s after a quarter-second tap of a steering key, with
// the eased wheel and with the plain tilt ramp the keys used to give.
float peak_yaw_rate_after_tap(bool eased) {
  vehicle_test::Track track;
  vehicle::CarController& car = track.spawn(0);
  track.drive_up_to(car, 18.0f);
  SteeringFeel feel;
  float tilt = 0.0f, peak = 0.0f;
  for (int i = 0; i < 90; ++i) {
    const bool held = i < 15;
    float steer;
    if (eased) {
      steer = feel.update(true, held ? 1.0f : 0.0f, kLevel, 1.2f, car.speed(), kDt);
    } else {  // the simulated device tilting at 3 g per second, times 1.2
      tilt = held ? std::min(1.0f, tilt + 3.0f * kDt) : std::max(0.0f, tilt - 3.0f * kDt);
      steer = std::min(1.0f, tilt * 1.2f);
    }
    car.set_inputs(steer, car.speed() < 18.0f ? 0.5f : 0.0f, 0, 0);
    track.run(1);
    peak = std::max(peak, std::abs(glm::degrees(car.body()->angular_velocity().y)));
  }
  return peak;
}

TEST(SteeringFeel, ATapAtSpeedSwingsTheCarLessThanTheOldRamp) {
  const float eased = peak_yaw_rate_after_tap(true);
  const float old = peak_yaw_rate_after_tap(false);
  std::printf("peak yaw rate after a 0.25 s tap at 18 m/s: %.1f deg/s eased, %.1f before\n", eased, old);
  EXPECT_LT(eased, old * 0.75f);
  EXPECT_GT(eased, 3.0f);  // it still turns
}

}  // namespace
}  // namespace quendal::testing
