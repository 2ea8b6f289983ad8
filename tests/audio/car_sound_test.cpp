// The car's sound component on a real car in a real physics world: the tyres hear the
// ground the wheels stand on, a kerb drums at the car's speed, a wall is a hit, and hard
// braking or the game putting the car back are not.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/pref_store.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_templates.h"
#include "vehicle/engine_sound.h"
#include "vehicle/standard_input.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/surface.h"

namespace {

using vehicle::Surface;
using Ground = engine::TyreSoundVoice::Ground;
constexpr double kFrame = 1.0 / 60.0;

struct Course {
  explicit Course(Surface surface) {
    physics.attach(engine);
    prefs.attach(engine);
    vehicle_test::make_surface_ground(engine.world.create("Ground"), 40, 400.0f,
                                      [surface](const glm::vec3&) { return surface; });
    engine::GameObject& o = engine.world.instantiate(vehicle::car_templates().at(0), {0, 0, -300}, glm::quat(1, 0, 0, 0));
    o.get<vehicle::StandardInput>()->enabled = false;
    car = o.get<vehicle::CarController>();
    sound = o.get<vehicle::EngineSound>();
    run(30);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.run_frame(kFrame);
  }
  void drive_up_to(float speed) {
    car->set_inputs(0, 1, 0, 0);
    for (int i = 0; i < 3600 && car->speed() < speed; ++i) run(1);
  }
  engine::Engine engine;
  engine::PhysicsWorld physics;
  engine::PrefStore prefs;
  vehicle::CarController* car = nullptr;
  vehicle::EngineSound* sound = nullptr;
};

}  // namespace

TEST(CarSound, TheTyresHearTheGround) {
  struct Case {
    Surface surface;
    Ground ground;
  };
  for (Case c : {Case{Surface::asphalt, Ground::smooth}, Case{Surface::kerb, Ground::ridged},
                 Case{Surface::grass, Ground::rough}, Case{Surface::sand, Ground::soft},
                 Case{Surface::water, Ground::wet}}) {
    Course course(c.surface);
    course.drive_up_to(8.0f);
    ASSERT_NE(course.sound->tyres(), nullptr);
    const engine::TyreSoundVoice& t = *course.sound->tyres();
    EXPECT_EQ(t.ground(), c.ground) << vehicle::surface_name(c.surface);
    EXPECT_GT(t.roll_gain(), 0.0f) << vehicle::surface_name(c.surface);
    if (c.surface == Surface::kerb) {
      EXPECT_GT(t.kerb_gain(), 0.0f);
      EXPECT_NEAR(t.kerb_rate(), course.car->speed() / 0.6f, 1.0f) << "the ridges go by at the car's speed";
    }
    EXPECT_EQ(course.sound->impacts(), 0) << "driving off is no hit";
  }
}

TEST(CarSound, AWallIsAHitAndBrakingIsNot) {
  Course course(Surface::asphalt);
  course.drive_up_to(20.0f);
  course.car->set_inputs(0, 0, 1, 0);  // an emergency stop
  course.run(240);
  EXPECT_EQ(course.sound->impacts(), 0) << "braking hard is no hit";
  // The game puts the car back on its wheels where it stands, from speed: no hit either.
  course.drive_up_to(15.0f);
  course.car->reset_vehicle();
  course.run(30);
  EXPECT_EQ(course.sound->impacts(), 0) << "a reset is no hit";
  // A wall across the road ahead.
  const glm::vec3 at = course.car->object().transform().position();
  course.engine.world.create("Wall", at + glm::vec3(0, 1, 40)).add<engine::Collider>().set_box({30, 3, 2});
  course.drive_up_to(18.0f);
  course.run(240);
  EXPECT_GE(course.sound->impacts(), 1) << "the wall is heard";
}
