#pragma once
// A headless game with every platform module the tutorial uses (preferences in a fresh
// temporary folder, input, physics, audio, GUI, overlay, device, render settings) and a
// small flat tutorial course: the tutorial rig, six gates 30 m apart along +z and the
// finish beyond them. Buttons are pressed with injected taps, the car is driven by the
// physics, and checkpoints and the finish are reached by putting the car into them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "audio/HowToPlayAudio.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "shell/SceneNames.h"
#include "tests/fixtures/HeadlessGame.h"
#include "tutorial/AcceleratorH.h"
#include "tutorial/HowToPlayCounter.h"
#include "tutorial/HowToPlayGameComplete.h"
#include "tutorial/HowToPlayGui.h"
#include "tutorial/HowToPlayTimer.h"
#include "tutorial/TutorialRig.h"
#include "vehicle/car_controller.h"

namespace quendal::testing {

inline constexpr const char* kCourse = "Level1";
inline constexpr int kGates = 6;
inline constexpr float kGateSpacing = 30.0f;

inline void build_flat_course(engine::Engine& e, int gates) {
  e.world.create("Ground").add<engine::Collider>().set_box({600, 1, 600}, {0, -0.5f, 0});
  tutorial::TutorialCourse course;
  for (int i = 0; i < gates; ++i)
    course.checkpoints.push_back({{{0.0f, 0.0f, kGateSpacing * static_cast<float>(i + 1)}, {1, 0, 0, 0}}, 16.0f});
  course.finish = {{0.0f, 0.0f, kGateSpacing * static_cast<float>(gates + 1)}, {1, 0, 0, 0}};
  tutorial::add_tutorial_course(e, course);
  tutorial::TutorialRigSettings rig;
  rig.car_start = {{0.0f, 0.3f, 0.0f}, {1, 0, 0, 0}};
  tutorial::add_tutorial_rig(e, rig);
}

class TutorialFixture : public ::testing::Test, protected HeadlessGame {
 protected:
  static constexpr double kFrame = 1.0 / 64.0;  // exact in binary: clock times land on figures
  TutorialFixture() : HeadlessGame(kFrame) {}

  void SetUp() override {
    make_folder("tutorial");
    capture_log();
    open_driving_game();

    store->set_float("Accelerometer", 1.2f);
    store->set_float("AudioV", 0.5f);
    store->set_float("MusicV", 0.5f);
    store->set_int("LevelSelected", 1);
    e->scenes.catalogue.add(kCourse, {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                        build_flat_course(en, kGates);
                                      }});
    e->scenes.catalogue.add(scenes::kLevelList, {});
    e->scenes.set_fallback(scenes::kLevelList);
  }

  void TearDown() override { end_test(); }

  void load(const std::string& scene = kCourse) { e->scenes.load_now(*e, scene); }
  // Taps the middle of a GUI rectangle (top-left coordinates, fractions of the screen)
  // and lets the GUI see the press and the release.
  void tap(float fx, float fy, float fw, float fh) {
    const float w = static_cast<float>(device->screen_width()), h = static_cast<float>(device->screen_height());
    input->tap(7, {(fx + fw * 0.5f) * w, h - (fy + fh * 0.5f) * h});
    frames(3);
  }
  void tap_next() { tap(0.31f, 0.62f, 0.31f, 0.12f); }  // "Next >>" and "Close"
  void tap_skip() { tap(0.7f, 0.62f, 0.17f, 0.12f); }
  void tap_pause() { tap(0.01f, 0.01f, 0.1f, 0.09f); }
  // The pause box: "Reset" and "Continue" above "Restart" and "Back to Road".
  void tap_continue_paused() { tap(0.57f, 0.43f, 0.31f, 0.12f); }
  void tap_reset() { tap(0.15f, 0.43f, 0.31f, 0.12f); }
  void tap_restart_paused() { tap(0.15f, 0.58f, 0.31f, 0.12f); }
  void tap_back_to_road_paused() { tap(0.57f, 0.58f, 0.31f, 0.12f); }
  // The result panel: "Next Level >>", and "Restart" beside it.
  void tap_next_level() { tap(0.12f, 0.6f, 0.44f, 0.14f); }
  void tap_restart_result() { tap(0.6f, 0.6f, 0.28f, 0.14f); }

  // Through every page with "Next >>" and "Close", until the pedal works.
  void leave_pages() {
    for (int i = 0; i < 5; ++i) tap_next();
    ASSERT_TRUE(run_until([this] { return pedal().working; }, 1.0));
  }

  // Puts the car into a trigger volume and back out at the start, as a drive through it
  // would, so the physics reports the entry.
  void pass(engine::GameObject& volume) { pass_at(volume.transform().position()); }
  void pass_at(glm::vec3 where) {
    put_car(where + glm::vec3(0.0f, 0.6f, 0.0f));
    frames(4);
    put_car({40.0f, 0.6f, 0.0f});  // beside the course, clear of every volume
    frames(4);
  }
  void put_car(glm::vec3 p) {
    auto* b = body();
    b->set_position_and_rotation(p, {1, 0, 0, 0});
    b->set_velocity(glm::vec3(0.0f));
  }
  engine::GameObject* gate(int i) { return e->world.find(tutorial::checkpoint_name(static_cast<size_t>(i))); }

  HowToPlayGui& tutorial() { return *object("Main").get<HowToPlayGui>(); }
  HowToPlayTimer& clock() { return *object("HowToPlayTimer").get<HowToPlayTimer>(); }
  HowToPlayGameComplete& finish() { return *object("GameComplete").get<HowToPlayGameComplete>(); }
  AcceleratorH& pedal() { return *object("Accelerator").get<AcceleratorH>(); }
  HowToPlayAudio& music() { return *object("AudioHandlerV").get<HowToPlayAudio>(); }
  engine::RigidBody* body() { return tutorial().car()->get<engine::RigidBody>(); }
  vehicle::CarController& controller() { return *tutorial().car_controller(); }

  // Pixels from the bottom-left of the pedal quarters on 1024 x 768.
  static constexpr glm::vec2 kAcceleratorPoint{900.0f, 100.0f};
  static constexpr glm::vec2 kBrakePoint{100.0f, 100.0f};
  static constexpr glm::vec2 kCameraPoint{1000.0f, 740.0f};
};

}  // namespace quendal::testing
