// Reduced motion, measured on the race's real camera: with the switch off the view leans
// with the tilt and the bonnet view rolls and pitches with the body; with it on the horizon
// stays level and the bonnet view's pitching is smoothed away, while the race itself (the
// car's every placement for the same input) stays exactly the same.
#include <cmath>
#include <vector>

#include <glm/gtx/quaternion.hpp>

#include "RaceFixture.h"
#include "engine/render/camera.h"
#include "race/TestLevel.h"
#include "shell/AccessSettings.h"
#include "shell/SceneNames.h"
#include "vehicle/camera_controller.h"

namespace quendal::testing {
namespace {

struct CameraRecord {
  float most_roll = 0.0f;    // degrees, the most the horizon leaned
  float pitch_jerk = 0.0f;   // degrees, the summed change of the pitch's rate frame to frame
  std::vector<glm::vec3> car;  // where the car was, every frame
  std::vector<glm::quat> car_turn;
};

class CameraMotion : public RaceFixture {
 protected:
  // A new run of the game with the switch as given, then one scripted race in the bonnet
  // view: a tilt from side to side at full throttle, then a hard stop.
  CameraRecord race_with(bool reduced_motion) {
    close();
    open_driving_game();
    add_test_level_scene(e->scenes.catalogue);
    e->scenes.catalogue.add(scenes::kLevelList, {});
    e->scenes.set_fallback(scenes::kLevelList);
    store->set_int(AccessSettings::kReducedMotion, reduced_motion ? 1 : 0);
    load();
    race().cameraController->set_camera_mode(vehicle::CameraMode::hood);
    CameraRecord r;
    float last_pitch = 0.0f, last_rate = 0.0f;
    int n = 0;
    auto measure = [&] {
      const engine::Camera* camera = engine::find_active_camera(e->world);
      EXPECT_NE(camera, nullptr);
      if (!camera) return;
      const glm::quat q = camera->object().transform().rotation();
      const glm::vec3 right = q * glm::vec3(1, 0, 0), ahead = q * glm::vec3(0, 0, 1);
      r.most_roll = std::max(r.most_roll, std::abs(glm::degrees(std::asin(std::clamp(right.y, -1.0f, 1.0f)))));
      const float pitch = glm::degrees(std::asin(std::clamp(ahead.y, -1.0f, 1.0f)));
      const float rate = pitch - last_pitch;
      if (n >= 2) r.pitch_jerk += std::abs(rate - last_rate);
      last_pitch = pitch, last_rate = rate, ++n;
      r.car.push_back(car().transform().position());
      r.car_turn.push_back(car().transform().rotation());
    };
    auto run = [&](double seconds) {
      for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
        frame();
        measure();
      }
    };
    run(6.0);  // the countdown, the car settling on its springs
    input->touch_down(1, kAcceleratorPoint);
    for (int swing = 0; swing < 6; ++swing) {
      input->set_acceleration({swing % 2 == 0 ? 0.45f : -0.45f, -0.9f, 0.0f});
      run(1.0);
    }
    input->set_acceleration({0.0f, -1.0f, 0.0f});
    input->touch_up(1);
    input->touch_down(2, kBrakePoint);
    run(1.5);
    input->touch_up(2);
    return r;
  }
};

TEST_F(CameraMotion, TheSwitchLevelsTheViewAndLeavesTheRaceAlone) {
  const CameraRecord moving = race_with(false);
  const CameraRecord steady = race_with(true);
  // Off: the view leans with the tilt (and the body's roll in the bends) and pitches with
  // the springs.
  EXPECT_GT(moving.most_roll, 5.0f);
  // On: the horizon never leans, and the pitching is a small part of what it was.
  EXPECT_LT(steady.most_roll, 0.05f);
  EXPECT_LT(steady.pitch_jerk, 0.25f * moving.pitch_jerk) << "off: " << moving.pitch_jerk;
  // The car drove the same race, frame for frame.
  ASSERT_EQ(moving.car.size(), steady.car.size());
  ASSERT_GT(glm::distance(moving.car.front(), moving.car.back()), 20.0f) << "the car drove";
  for (size_t i = 0; i < moving.car.size(); ++i) {
    ASSERT_EQ(moving.car[i], steady.car[i]) << "frame " << i;
    ASSERT_EQ(moving.car_turn[i], steady.car_turn[i]) << "frame " << i;
  }
}

}  // namespace
}  // namespace quendal::testing
