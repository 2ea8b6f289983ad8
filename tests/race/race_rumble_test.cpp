// The hands feel the race: the gamepad (and the phone) rumble on a hit and on rough
// ground, nothing when the player switched it off, and the same input drives the same
// race either way. The rumble goes to a recording output in place of the devices.
#include <cstring>

#include "RaceFixture.h"
#include "engine/input/rumble.h"
#include "engine/physics/collider.h"
#include "race/CarRumble.h"
#include "shell/AccessSettings.h"
#include "vehicle/surface.h"

namespace quendal::testing {
namespace {

class RaceRumble : public RaceFixture {
 protected:
  // A race with the switch as given, from "GO" on, its rumble recorded.
  void start_race(bool rumble_on) {
    AccessSettings access = AccessSettings::from_prefs(*store);
    access.rumble = rumble_on;
    access.store(*store);
    load();
    input->rumble_output = &rumble;
    finish_countdown();
    rumble.requests.clear();
  }
  // A patch of grass over the straight from z 8 to 38 (a slab the wheels roll onto), and
  // a wall across the road at z 52, short of the sliding obstacle.
  void lay_grass_and_wall() {
    auto& grass = e->world.create("Grass Patch", {0.0f, 0.02f, 23.0f});
    grass.add<engine::Collider>().set_box({30.0f, 0.1f, 30.0f}).surface = static_cast<uint8_t>(vehicle::Surface::grass);
    e->world.create("Wall", {0.0f, 1.5f, 52.0f}).add<engine::Collider>().set_box({30.0f, 3.0f, 2.0f});
  }
  engine::RecordingRumble rumble;
};

TEST_F(RaceRumble, GrassBuzzesTheLightMotorAndAHitKicksTheHeavyOne) {
  start_race(true);
  lay_grass_and_wall();
  ASSERT_NE(car().get<CarRumble>(), nullptr) << "the race's car carries its rumble";
  input->key_down(engine::Key::up);
  // Onto the grass: light buzzes, no kick.
  ASSERT_TRUE(run_until([&] { return car().transform().position().z > 20.0f; }, 10.0));
  run_for(0.5);
  ASSERT_FALSE(rumble.requests.empty()) << "rough ground is felt";
  for (const engine::RumbleRequest& r : rumble.requests) {
    EXPECT_EQ(r.low, 0.0f) << "grass is no hit";
    EXPECT_GT(r.high, 0.0f);
    EXPECT_GT(r.milliseconds, 0);
  }
  // Into the wall.
  const int hits_before = car().get<CarRumble>()->hits();
  rumble.requests.clear();
  ASSERT_TRUE(run_until([&] { return car().get<CarRumble>()->hits() > hits_before; }, 10.0)) << "the wall is hit";
  input->key_up(engine::Key::up);
  bool kicked = false;
  for (const engine::RumbleRequest& r : rumble.requests) kicked = kicked || r.low > 0.0f;
  EXPECT_TRUE(kicked) << "the hit kicks the heavy motor";
  EXPECT_EQ(input->last_rumble().low > 0.0f, true);
}

TEST_F(RaceRumble, SwitchedOffNothingRumbles) {
  start_race(false);
  lay_grass_and_wall();
  input->key_down(engine::Key::up);
  run_for(8.0);  // over the grass and into the wall
  input->key_up(engine::Key::up);
  EXPECT_GT(car().transform().position().z, 45.0f) << "the car reached the wall";
  EXPECT_TRUE(rumble.requests.empty()) << rumble.requests.size() << " requests";
}

// Bit for bit the same car after the same keys, with the rumble on and off.
TEST_F(RaceRumble, TheSameInputDrivesTheSameRaceWithRumbleOnOrOff) {
  struct Pose {
    glm::vec3 position;
    float speed;
  };
  auto drive = [&](bool on) {
    start_race(on);
    lay_grass_and_wall();
    input->key_down(engine::Key::up);
    run_for(2.0);
    input->key_down(engine::Key::left);
    run_for(0.7);
    input->key_up(engine::Key::left);
    run_for(3.0);
    input->key_up(engine::Key::up);
    run_for(1.0);
    return Pose{car().transform().position(), controller().speed()};
  };
  const Pose on = drive(true);
  const size_t felt = rumble.requests.size();
  const Pose off = drive(false);
  EXPECT_GT(felt, 0u) << "the drive with it on was felt";
  EXPECT_EQ(std::memcmp(&on.position, &off.position, sizeof on.position), 0)
      << on.position.x << "," << on.position.z << " vs " << off.position.x << "," << off.position.z;
  EXPECT_EQ(std::memcmp(&on.speed, &off.speed, sizeof on.speed), 0);
}

}  // namespace
}  // namespace quendal::testing
