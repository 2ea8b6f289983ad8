#pragma once
// A headless game with every platform module the race uses (preferences in a fresh
// temporary folder, input, physics, audio, GUI, overlay, device, render settings) and the
// test level in the catalogue, for tests that play the race through injected touches and
// tilt on the real physics and the real clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/rigid_body.h"
#include "race/Accelerator.h"
#include "race/OrvelGUI.h"
#include "race/Starting.h"
#include "race/TestLevel.h"
#include "race/Timer.h"
#include "shell/SceneNames.h"
#include "tests/fixtures/HeadlessGame.h"
#include "vehicle/car_controller.h"

namespace quendal::testing {

class RaceFixture : public ::testing::Test, protected HeadlessGame {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  RaceFixture() : HeadlessGame(kFrame) {}

  void SetUp() override {
    make_folder("race");
    capture_log();
    open_driving_game();

    add_test_level_scene(e->scenes.catalogue);
    e->scenes.catalogue.add(scenes::kLevelList, {});
    e->scenes.set_fallback(scenes::kLevelList);
  }

  void TearDown() override { end_test(); }

  void load(const std::string& scene = kTestLevelName) { e->scenes.load_now(*e, scene); }

  // Runs frames for `seconds` of unscaled time.
  void run_for(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }
  // Until the countdown has ended ("GO" gone; the pedals act from "GO" on).
  void finish_countdown() {
    ASSERT_TRUE(run_until([this] { return accelerator().working && !countdown().StartBool; }, 7.0));
  }

  OrvelGUI& race() { return *object("Main").get<OrvelGUI>(); }
  Starting& countdown() { return *object("StartTimer").get<Starting>(); }
  Timer& clock() { return *object("Timer").get<Timer>(); }
  Accelerator& accelerator() { return *object("Accelerator").get<Accelerator>(); }
  engine::GameObject& car() { return *race().car(); }
  vehicle::CarController& controller() { return *race().car_controller(); }
  engine::RigidBody& body() { return *car().get<engine::RigidBody>(); }

  // Screen points (pixels from the bottom-left) of the two pedal quarters and the camera
  // corner of the 1024 x 768 screen.
  static constexpr glm::vec2 kAcceleratorPoint{900.0f, 100.0f};
  static constexpr glm::vec2 kBrakePoint{100.0f, 100.0f};
  static constexpr glm::vec2 kCameraPoint{1000.0f, 740.0f};
};

}  // namespace quendal::testing
