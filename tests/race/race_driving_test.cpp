// Driving the car through the race controller: pedals and tilt from injected touches and
// acceleration, on the real physics, and the righting of a car left on its roof.
#include <glm/gtc/quaternion.hpp>

#include "RaceFixture.h"

namespace quendal::testing {
namespace {

class Driving : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    store->set_float("Accelerometer", 1.2f);
    load();
    finish_countdown();
  }
  float forward_position() { return car().transform().position().z; }
};

TEST_F(Driving, AcceleratorDrivesForward) {
  const float z0 = forward_position();
  input->touch_down(1, kAcceleratorPoint);
  run_for(3.0);
  EXPECT_FLOAT_EQ(race().GetSteeringInput, 1.0f);
  EXPECT_FLOAT_EQ(controller().inputs().throttle, 1.0f);
  EXPECT_FLOAT_EQ(controller().inputs().brake, 0.0f);
  EXPECT_GT(controller().speed(), 5.0f);
  EXPECT_GT(forward_position() - z0, 5.0f);
  EXPECT_NEAR(race().SpeedMS, controller().speed(), 0.5f);
}

TEST_F(Driving, BrakePedalStopsTheCarSoonerThanRolling) {
  input->touch_down(1, kAcceleratorPoint);
  run_for(3.0);
  input->touch_up(1);
  frame();
  const float speed = controller().speed();
  ASSERT_GT(speed, 5.0f);
  input->touch_down(2, kBrakePoint);
  // The controller may read the pedal axis before the accelerator writes it this frame.
  frames(2);
  // Rolling forward, the brake pedal brakes.
  EXPECT_FLOAT_EQ(race().GetSteeringInput, -1.0f);
  EXPECT_FLOAT_EQ(controller().inputs().throttle, 0.0f);
  EXPECT_FLOAT_EQ(controller().inputs().brake, 1.0f);
  run_for(1.0);
  EXPECT_LT(controller().speed(), speed * 0.5f);
}

TEST_F(Driving, BrakePedalFromAStandstillDrivesBackwards) {
  const float z0 = forward_position();
  input->touch_down(2, kBrakePoint);
  run_for(3.0);
  EXPECT_FLOAT_EQ(controller().inputs().throttle, -1.0f);
  EXPECT_FLOAT_EQ(controller().inputs().brake, 0.0f);
  EXPECT_LT(controller().speed(), -1.0f);
  EXPECT_LT(forward_position(), z0 - 1.0f);
  // Rolling backwards, the accelerator brakes first.
  input->touch_up(2);
  frame();
  input->touch_down(3, kAcceleratorPoint);
  frame();
  frame();
  EXPECT_FLOAT_EQ(controller().inputs().throttle, 0.0f);
  EXPECT_FLOAT_EQ(controller().inputs().brake, 1.0f);
  ASSERT_TRUE(run_until([this] { return controller().speed() > 0.5f; }, 6.0));
  EXPECT_FLOAT_EQ(controller().inputs().throttle, 1.0f);
}

struct TiltCase {
  float acceleration_x;
  float steering;
};

class TiltDriving : public Driving, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltDriving, SensitivityTimesSidewaysAcceleration) {
  input->set_acceleration({GetParam().acceleration_x, 0.0f, -1.0f});
  frames(2);
  EXPECT_FLOAT_EQ(controller().inputs().steering, GetParam().steering);
}

INSTANTIATE_TEST_SUITE_P(Cases, TiltDriving,
                         ::testing::Values(TiltCase{0.5f, 0.6f}, TiltCase{0.9f, 1.0f},
                                           TiltCase{-0.5f, -0.6f}, TiltCase{0.0f, 0.0f}));

TEST_F(Driving, TiltTurnsTheCarTowardItsSide) {
  input->touch_down(1, kAcceleratorPoint);
  input->set_acceleration({0.6f, 0.0f, -1.0f});
  run_for(3.0);
  // Right is +x for a car heading +z.
  EXPECT_GT(car().transform().position().x, 1.0f);
}

TEST_F(Driving, SteeringComesFromTiltWhateverTheScheme) {
  store->set_int("ControlSystem", 0);
  input->set_acceleration({-0.5f, 0.0f, -1.0f});
  frames(2);
  EXPECT_FLOAT_EQ(controller().inputs().steering, -0.6f);
}

// A car held still shows 0 on the speed label: paused, and frozen at a game over.
TEST_F(Driving, SpeedLabelShowsZeroOnACarHeldStill) {
  input->touch_down(1, kAcceleratorPoint);
  run_for(3.0);
  ASSERT_GT(race().SpeedMS, 5.0f);
  race().PausedMe();
  frames(2);
  EXPECT_FLOAT_EQ(race().SpeedMS, 0.0f);
  EXPECT_EQ(race().speed_label(), "0  mph ");
  race().PausedMe();
  frames(2);
  EXPECT_GT(race().SpeedMS, 5.0f);  // moving again with the speed it had
  race().GameComplete = 1;
  frames(3);
  EXPECT_FLOAT_EQ(race().SpeedMS, 0.0f);
  EXPECT_EQ(race().speed_label(), "0  mph ");
}

// ---------------------------------------------------------------------------------------

class Righting : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    load();
    frames(5);
  }
  // Puts the car on its roof, standing, where it is.
  void roll_over() {
    const glm::vec3 p = car().transform().position();
    const glm::quat roof = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1));
    body().set_position_and_rotation(p + glm::vec3(0, 1.6f, 0), roof);
    body().set_velocity(glm::vec3(0));
    body().set_angular_velocity(glm::vec3(0));
  }
  bool upright() { return car().transform().up().y > 0.9f; }
};

TEST_F(Righting, AfterALittleOverThreeSecondsThenAtOnce) {
  roll_over();
  const float t0 = e->clock.time();
  frames(3);
  ASSERT_FALSE(upright());
  ASSERT_TRUE(run_until([this] { return upright(); }, 5.0));
  const float took = e->clock.time() - t0;
  EXPECT_GT(took, 3.0f);
  EXPECT_LT(took, 3.3f);
  EXPECT_GT(race().reset_timer(), 3.0f);

  run_for(2.0);
  ASSERT_TRUE(upright());
  roll_over();
  // The seconds already spent are never cleared: the next time is at once, once the car
  // has landed and is read on its roof.
  ASSERT_TRUE(run_until([this] { return upright(); }, 0.5));
}

TEST_F(Righting, NotWhileMoving) {
  roll_over();
  run_for(1.0);  // landed, and counting
  const float counted = race().reset_timer();
  ASSERT_GT(counted, 0.5f);
  // Sliding on its roof faster than 1 m/s does not count.
  for (int i = 0; i < 60 * 2; ++i) {
    body().set_velocity({0.0f, 0.0f, 3.0f});
    frame();
  }
  EXPECT_FALSE(upright());
  EXPECT_FLOAT_EQ(race().reset_timer(), counted);
}

}  // namespace
}  // namespace quendal::testing
