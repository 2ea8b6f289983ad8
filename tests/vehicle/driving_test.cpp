// Driving the shipped cars on a flat track: throttle, brakes, reverse, steering, the
// gearbox, resets, pause, and how the four cars differ.
#include <algorithm>
#include <tuple>

#include "engine/audio/engine_sound_voice.h"
#include "engine/core/log.h"
#include "vehicle/car_pause.h"
#include "vehicle/engine_sound.h"
#include "vehicle_fixture.h"

using namespace vehicle_test;
using vehicle::CarController;

// Every car of the list does what a driver expects of the pedals.
class EveryCar : public ::testing::TestWithParam<int> {};

// One car goes through standstill, three seconds of full throttle, five of full brake and two of
// reverse. Each phase starts from the state the last one left, so the order matters.
TEST_P(EveryCar, ThrottleBrakeAndReverse) {
  Track track;
  CarController& car = track.spawn(GetParam());
  EXPECT_NEAR(car.speed(), 0.0f, 0.05f) << "standing still after settling";
  EXPECT_EQ(car.grounded_wheels(), 4);

  car.set_inputs(0, 1, 0, 0);
  track.run(60);
  const float after_one = car.speed();
  track.run(120);
  EXPECT_GT(after_one, 2.0f) << "full throttle pulls away";
  EXPECT_GT(car.speed(), after_one + 3.0f) << "and keeps accelerating";
  EXPECT_NEAR(car.object().transform().position().x, 0.0f, 0.5f) << "straight ahead";

  // The car must come to a full stop here: on a rolling car negative throttle brakes first, and
  // the two seconds of reverse below would be partly spent slowing down.
  car.set_inputs(0, 0, 1, 0);
  track.run(300);
  EXPECT_NEAR(car.speed(), 0.0f, 0.05f) << "full brake stops the car";
  // Used twice: as the mark the braked car must not creep from, and as the start of the reverse.
  // The car faces +z, so backing up lowers z.
  const glm::vec3 stopped_at = car.object().transform().position();
  track.run(60);
  EXPECT_LT(glm::distance(car.object().transform().position(), stopped_at), 0.05f)
      << "and it stays stopped (no creeping back)";

  car.set_inputs(0, -1, 0, 0);
  track.run(120);
  EXPECT_LT(car.speed(), -1.5f) << "negative throttle drives backwards";
  EXPECT_LT(car.object().transform().position().z, stopped_at.z - 1.0f);
  EXPECT_LT(car.gear(), 0);
}

TEST_P(EveryCar, SteeringTurnsTowardTheSteerSide) {
  // A fresh track for each side, so the second turn also starts straight and at the same speed.
  for (float steer : {1.0f, -1.0f}) {
    Track track;
    CarController& car = track.spawn(GetParam());
    track.drive_up_to(car, 12.0f);
    const float before = Track::heading(car);
    car.set_inputs(steer, 0.3f, 0, 0);
    track.run(60);
    const float turned = Track::heading(car) - before;
    // Multiplying by the steer sign lets one check serve both sides: -20 degrees at steer -1
    // counts as +20, while a turn to the wrong side comes out negative and fails.
    EXPECT_GT(turned * steer, 15.0f) << "steer " << steer << " turned " << turned << " degrees";
    EXPECT_EQ(car.grounded_wheels(), 4) << "no wheel lifts in a normal turn";
  }
}

INSTANTIATE_TEST_SUITE_P(Cars, EveryCar, ::testing::Values(0, 1, 2, 3));

TEST(Steering, FullAngleShrinksWithSpeed) {
  Track track;
  CarController& car = track.spawn(0);
  // Holds the angle of the previous, slower speed, so each pass checks a strict decrease; the
  // first compares 5 m/s with standstill.
  float last = car.max_steer_angle(0.0f);
  EXPECT_NEAR(glm::degrees(last), car.spec().max_steer_degrees, 1e-3f);
  for (float speed : {5.0f, 10.0f, 20.0f, 30.0f, 45.0f}) {
    const float angle = car.max_steer_angle(speed);
    EXPECT_LT(angle, last) << speed;
    EXPECT_NEAR(angle, car.max_steer_angle(-speed), 1e-6f) << "backwards the same";
    last = angle;
  }
  EXPECT_LT(glm::degrees(car.max_steer_angle(30.0f)), 10.0f) << "tilt stays controllable at speed";
  // At speed the full angle is what the tyres can use: the turn a quarter past the car's
  // grip and a little for their slip, never nothing.
  const float grip_turn = std::atan(1.25f * car.spec().wheelbase * car.spec().grip * 9.81f / (45.0f * 45.0f));
  // The formula is the wheelbase over the radius of a turn at 1.25 times the grip, v² / (1.25 *
  // grip * 9.81). With a wheelbase of 2.5 m and a grip of 1, 45 m/s gives about 0.87 degrees, and
  // the slip angle is added on top.
  EXPECT_NEAR(glm::degrees(car.max_steer_angle(45.0f)), glm::degrees(grip_turn) + car.spec().steer_slip_degrees, 1e-3f);
  // At 200 m/s the grip part is almost nothing, so the slip angle is the floor that keeps some
  // steering.
  EXPECT_GE(glm::degrees(car.max_steer_angle(200.0f)), car.spec().steer_slip_degrees);
}

TEST(Steering, InputsAreClampedAndNaNIsReleased) {
  Track track;
  CarController& car = track.spawn(0);
  // All four are out of range. Steering and throttle are limited to -1..1, brake and handbrake to
  // 0..1, so the -1 for the handbrake becomes 0, not -1.
  car.set_inputs(3, -7, 2, -1);
  EXPECT_EQ(car.inputs().steering, 1.0f);
  EXPECT_EQ(car.inputs().throttle, -1.0f);
  EXPECT_EQ(car.inputs().brake, 1.0f);
  EXPECT_EQ(car.inputs().handbrake, 0.0f);
  // NaN fails every comparison, so it needs handling of its own besides the range limits; it must
  // read as a released control.
  car.set_inputs(std::nanf(""), std::nanf(""), std::nanf(""), std::nanf(""));
  EXPECT_EQ(car.inputs().throttle, 0.0f);
  EXPECT_EQ(car.inputs().steering, 0.0f);
  // Half a second of driving shows that no NaN reached the physics: once in the position it would
  // stay there.
  track.run(30);
  EXPECT_TRUE(std::isfinite(car.object().transform().position().x));
}

TEST(Gearbox, NeutralAtRestForwardGearsUpwardAndReverseBackwards) {
  Track track;
  CarController& car = track.spawn(1);
  auto* sound = car.object().get<vehicle::EngineSound>();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->gear(), 0) << "neutral while standing with no throttle";

  car.set_inputs(0, 1, 0, 0);
  track.run(20);
  EXPECT_EQ(sound->gear(), 1);
  int highest = 1;
  // Sampled a third of a second after pulling away, before the loop lets the gearbox shift up.
  float rpm_in_first = sound->rpm();
  // Checked on every frame, so even a single frame of neutral during a shift would fail.
  for (int i = 0; i < 600; ++i) {
    track.run(1);
    EXPECT_GE(sound->gear(), 1) << "never neutral or reverse while accelerating";
    highest = std::max(highest, sound->gear());
  }
  EXPECT_GE(highest, 3) << "shifts up as speed rises";
  EXPECT_GT(rpm_in_first, car.spec().idle_rpm);
  EXPECT_GE(sound->revolutions(), 0.0f);
  EXPECT_LE(sound->revolutions(), 1.0f);

  car.set_inputs(0, 0, 1, 0);
  track.run(400);
  car.set_inputs(0, -1, 0, 0);
  track.run(60);
  EXPECT_LT(sound->gear(), 0) << "reverse while backing";
  EXPECT_LT(car.speed(), 0.0f);
}

TEST(Gearbox, NegativeThrottleAtSpeedBrakesInsteadOfReversing) {
  Track track;
  CarController& car = track.spawn(0);
  track.drive_up_to(car, 15.0f);
  car.set_inputs(0, -1, 0, 0);
  // Half a second is short enough that the car still rolls forward, which the gear check needs,
  // yet long enough to lose 2 m/s. The longer run below covers the stop and the change to reverse.
  track.run(30);
  EXPECT_GT(car.gear(), 0) << "the gearbox does not throw a rolling car into reverse";
  EXPECT_LT(car.speed(), 13.0f) << "the pedal slows the car";
  track.run(300);
  EXPECT_LT(car.speed(), -1.0f) << "and once stopped it backs up";
}

TEST(Handbrake, LocksTheRearWheels) {
  Track track;
  CarController& car = track.spawn(0);
  track.drive_up_to(car, 15.0f);
  car.set_inputs(0, 0, 0, 1);
  track.run(20);
  // Exactly zero: a locked wheel is held still, not just slowed. Wheels 2 and 3 are the rear pair.
  EXPECT_EQ(car.wheel(2).spin, 0.0f);
  EXPECT_EQ(car.wheel(3).spin, 0.0f);
  EXPECT_GT(car.wheel(0).spin, 10.0f) << "front wheels roll on";
  EXPECT_LT(car.speed(), 15.0f);
}

// Upside down, on a side, on the nose: reset stands the car on its wheels.
struct Upset {
  const char* name;
  glm::vec3 axis;
  float degrees;
  float drop_height;  // where the car's origin starts, clear of the ground
};
class Reset : public ::testing::TestWithParam<Upset> {};

TEST_P(Reset, StandsTheCarUprightWithTheSameHeading) {
  Track track;
  const float yaw = glm::radians(30.0f);
  const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
  // The tilt is on the right, so it applies first, about the car's own axes, and the 30 degree yaw
  // then turns the tilted car.
  const glm::quat upset =
      heading * glm::angleAxis(glm::radians(GetParam().degrees), GetParam().axis);
  // Placed off the origin, so a reset that moved the car to the origin would fail the x and z
  // checks.
  CarController& car = track.spawn(1, {5, GetParam().drop_height, 5}, upset);
  track.run(120);  // let it fall and come to rest on its roof or side
  const glm::vec3 lying_at = car.object().transform().position();
  const float lying_heading = Track::heading(car);
  // Below 0.5 means tilted by more than 60 degrees. A car that had rolled back onto its wheels
  // would make the rest of the test prove nothing.
  ASSERT_LT(car.object().transform().up().y, 0.5f) << "the car is not on its wheels";

  // The checks that follow run before another frame, so the reset has to take effect within the
  // call.
  car.reset_vehicle();
  const engine::Transform& t = car.object().transform();
  EXPECT_GT(t.up().y, 0.999f) << "upright";
  EXPECT_NEAR(glm::length(car.body()->velocity()), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(car.body()->angular_velocity()), 0.0f, 1e-5f);
  EXPECT_GT(t.position().y, 0.05f) << "a little above the ground";
  EXPECT_LT(t.position().y, 1.0f);
  EXPECT_NEAR(t.position().x, lying_at.x, 1e-4f);
  EXPECT_NEAR(t.position().z, lying_at.z, 1e-4f);
  // The nose case is left out: a car pitched 90 degrees points its forward axis at the ground, so
  // its heading says little.
  if (std::abs(GetParam().axis.x) < 0.5f) {  // rolled over: the heading is kept
    EXPECT_NEAR(Track::heading(car), lying_heading, 0.5f);
    EXPECT_NEAR(Track::heading(car), 30.0f, 5.0f);
  }

  track.run(90);
  EXPECT_EQ(car.grounded_wheels(), 4) << "lands on its wheels";
  EXPECT_GT(car.object().transform().up().y, 0.99f);
  EXPECT_NEAR(car.speed(), 0.0f, 0.1f);
}

// The last argument turns each name into the test's suffix, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Upsets, Reset,
                         ::testing::Values(Upset{"roof", {0, 0, 1}, 180, 2.5f},
                                           Upset{"left_side", {0, 0, 1}, 90, 1.1f},
                                           Upset{"right_side", {0, 0, 1}, -90, 1.1f},
                                           Upset{"nose", {1, 0, 0}, 90, 2.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pause, FreezesTheCarAndGivesItsMotionBack) {
  Track track;
  CarController& car = track.spawn(0);
  track.drive_up_to(car, 12.0f);
  auto* pause = car.object().get<vehicle::CarPause>();
  ASSERT_NE(pause, nullptr);
  // Taken before the pause; both the speed read while frozen and the motion given back are
  // compared with it.
  const glm::vec3 velocity = car.body()->velocity();

  pause->set_paused(true);
  EXPECT_TRUE(pause->paused());
  const glm::vec3 held = car.object().transform().position();
  track.run(120);
  EXPECT_EQ(car.object().transform().position(), held) << "frozen, though the throttle is held";
  EXPECT_NEAR(car.speed(), glm::dot(velocity, car.object().transform().forward()), 1e-4f)
      << "the kept speed still reads";

  pause->set_paused(false);
  EXPECT_NEAR(glm::distance(car.body()->velocity(), velocity), 0.0f, 1e-4f);
  track.run(30);
  // At about 12 m/s half a second covers some 6 m. A car restarted from rest could not manage 5 m
  // in that time, so this shows the speed was kept.
  EXPECT_GT(car.object().transform().position().z, held.z + 5.0f) << "drives on";
}

TEST(Pause, EngineSoundSwitchesOffAndOn) {
  Track track;
  CarController& car = track.spawn(0);
  auto* sound = car.object().get<vehicle::EngineSound>();
  ASSERT_NE(sound->voice(), nullptr) << "the voice exists once the car has started";
  EXPECT_TRUE(sound->enabled());
  EXPECT_TRUE(sound->voice()->enabled());
  sound->disable();
  EXPECT_FALSE(sound->enabled());
  EXPECT_FALSE(sound->voice()->enabled());
  car.set_inputs(0, 1, 0, 0);
  track.run(60);
  EXPECT_GT(sound->gear(), 0) << "the gear reads while the sound is off";
  sound->enable();
  EXPECT_TRUE(sound->voice()->enabled());
  // One frame after switching on is enough for the voice to catch up with the revolutions that
  // changed while it was off.
  track.run(1);
  EXPECT_NEAR(sound->voice()->revolutions(), sound->revolutions(), 1e-5f)
      << "the voice follows the engine";
}

TEST(Cars, MassAndAccelerationFollowTheStoreData) {
  // Turbo Van 1500 kg FWD, Turbo SUV 2000 kg AWD, Military Car 4800 kg AWD, Black Cobra
  // 1100 kg AWD; engine size per tonne puts them in unlock order: van, SUV, military, Cobra.
  const float masses[4] = {1500, 2000, 4800, 1100};
  float speed_after[4];
  for (int i = 0; i < 4; ++i) {
    Track track;
    CarController& car = track.spawn(i);
    EXPECT_FLOAT_EQ(car.body()->mass, masses[i]);
    EXPECT_EQ(car.wheel(0).driven, true);
    // Wheel 0 is at the front and wheel 2 at the rear, so the pair of checks tells front drive
    // from all-wheel drive.
    EXPECT_EQ(car.wheel(2).driven, i != 0) << "only the van drives the front wheels alone";
    car.set_inputs(0, 1, 0, 0);
    track.run(8 * 60);
    speed_after[i] = car.speed();
  }
  EXPECT_LT(speed_after[0], speed_after[1]) << "the SUV outpulls the van";
  EXPECT_LT(speed_after[1], speed_after[2]) << "the military car's big engine outpulls the SUV";
  EXPECT_LT(speed_after[2], speed_after[3]) << "the Cobra is the quickest";
}

TEST(Cars, ShippedFileLoadsCleanly) {
  std::vector<std::string> faults;
  // Collects messages of warning level and above while the file loads. The sink refers to the
  // local list, so the old one must be put back before the list goes away.
  auto old =
      engine::Log::set_sink([&](engine::LogLevel level, std::string_view, std::string_view msg) {
        if (level >= engine::LogLevel::warn) faults.emplace_back(msg);
      });
  auto cars = vehicle::load_car_data(std::string(QUENDAL_CONTENT_DIR) + "/cars.json");
  engine::Log::set_sink(old);
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(faults.empty()) << faults.front();
  // Stops the test on a wrong count, as the loop below indexes four entries.
  ASSERT_EQ(cars.size(), 4u);
  const char* names[] = {"Turbo Van", "Turbo SUV", "Military Car", "Black Cobra"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cars[size_t(i)].name, names[i]);
}

TEST(Cars, SameInputsGiveTheSameDrive) {
  auto drive = [] {
    Track track;
    CarController& car = track.spawn(3);
    for (int f = 0; f < 600; ++f) {
      const float t = float(f) / 60.0f;
      // Inputs depend on the frame number alone: full throttle up to frame 399, then half reverse,
      // with the brake joining from frame 451. Both runs therefore get identical input through
      // driving, slowing and weaving.
      car.set_inputs(std::sin(t * 1.3f), f < 400 ? 1.0f : -0.5f, f > 450 ? 0.6f : 0.0f, 0);
      track.run(1);
    }
    const engine::Transform& tr = car.object().transform();
    // The tuple holds copies, so the result outlives the track and car that end with this call.
    return std::make_tuple(tr.position(), tr.rotation(), car.gear(), car.wheel(0).spin);
  };
  const auto first = drive();
  // Compared without tolerance, on a second track in the same process, so state leaking from the
  // first run would show up too.
  EXPECT_TRUE(first == drive()) << "bit for bit";
}
