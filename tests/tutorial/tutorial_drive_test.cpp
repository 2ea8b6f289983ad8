// The whole tutorial on the real level 1 course, as a player would take it: skip the
// pages, then drive with the tilt and the accelerator (steered by the autopilot's planner
// along the road) through every gate to the finish.
#include <algorithm>
#include <cstdio>

#include "TutorialFixture.h"
#include "engine/core/paths.h"
#include "race/level/LevelParser.h"
#include "race/level/LevelScene.h"
#include "tools/autopilot/DrivePlanner.h"
#include "tutorial/TutorialLevel.h"

namespace quendal::testing {
namespace {

// Closes a control loop around the tutorial car. On each step drive() hands the car's position,
// heading, speed and steering limits to the planner, then turns the answer into device tilt and
// finger touches, so the game receives only what a player could give it. hold() remembers which
// pedal is down between steps. The test then checks the outcome, the stored times and the way to
// the level list.
class TutorialDrive : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    engine::set_content_dir(QUENDAL_CONTENT_DIR);
    // Drops the flat course that the base set-up registered under the same name, "Level1". The
    // level list goes with it and is added again below.
    e->scenes.catalogue = {};
    levels::LevelRigs rigs = levels::race_level_rigs();
    // The tutorial rig has to be among the rigs before the level scenes are made from them.
    rigs.add("tutorial", tutorial::add_tutorial_level);
    levels::add_level_scenes(e->scenes.catalogue, rigs);
    e->scenes.catalogue.add(scenes::kLevelList, {});
    e->scenes.set_fallback(scenes::kLevelList);
  }

  // One frame of the driver: tilt toward the planner's steering, hold or lift the pedals.
  void drive(autopilot::DrivePlanner& planner) {
    engine::GameObject* car = tutorial().car();
    autopilot::CarState state;
    state.position = car->transform().position();
    state.forward = car->transform().forward();
    state.speed = controller().speed();
    // The steering limit depends on speed, so the speed is read first.
    state.max_steer = controller().max_steer_angle(state.speed);
    state.wheelbase = controller().spec().wheelbase;
    const autopilot::Controls c = planner.plan(state, {}, static_cast<float>(kFrame));
    // The divisor equals the "Accelerometer" value stored by the base set-up. A steer of 0.6
    // becomes a tilt of 0.5, while 3.0 would give 2.5 and is held at 1.5.
    input->set_acceleration({std::clamp(c.steer / 1.2f, -1.5f, 1.5f), -0.9f, -0.4f});
    hold(c.pedal);
  }
  // Sends touches only when the pedal changes. Going from accelerate to brake lifts finger 21
  // before finger 22 goes down, so the two are never held together.
  void hold(autopilot::Pedal pedal) {
    if (pedal == held_) return;
    if (held_ == autopilot::Pedal::accelerate) input->touch_up(kGasFinger);
    if (held_ == autopilot::Pedal::brake) input->touch_up(kBrakeFinger);
    if (pedal == autopilot::Pedal::accelerate) input->touch_down(kGasFinger, kAcceleratorPoint);
    if (pedal == autopilot::Pedal::brake) input->touch_down(kBrakeFinger, kBrakePoint);
    held_ = pedal;
  }

  static constexpr int kGasFinger = 21, kBrakeFinger = 22;
  // Must match the fingers really down, or a later change would lift the wrong one or none.
  autopilot::Pedal held_ = autopilot::Pedal::none;
};

TEST_F(TutorialDrive, LevelOneIsTheTutorialAndCanBeDrivenToItsFinish) {
  load("Level1");
  ASSERT_EQ(e->scenes.current(), "Level1");
  frames(2);
  ASSERT_NE(e->world.find("Main"), nullptr);
  ASSERT_NE(e->world.find("Main")->get<HowToPlayGui>(), nullptr) << "level 1 has no tutorial controller";
  EXPECT_EQ(e->world.find("StartTimer"), nullptr);  // no countdown, no lives
  for (int g = 0; g < kGates; ++g) ASSERT_NE(gate(g), nullptr) << g;

  // The planner gets its own parse of the level file, separate from the loaded scene.
  const levels::LevelResult parsed = levels::load_level_file(levels::level_file_path(1));
  ASSERT_TRUE(parsed.ok()) << parsed.summary();
  autopilot::DrivePlanner planner(*parsed.level);

  tap_skip();
  ASSERT_TRUE(run_until([this] { return pedal().working; }, 1.0));
  const bool finished = run_until(
      [&] {
        // This condition also does the driving: it looks for an outcome first and gives new
        // controls only while there is none.
        if (tutorial().GameComplete != 0) return true;
        drive(planner);
        return false;
      },
      150.0);
  // Lifts the finger before the assertion, so it also happens when the time ran out.
  hold(autopilot::Pedal::none);
  ASSERT_TRUE(finished) << "stuck at " << planner.progress() << " m, " << finish().counter << " gates";
  EXPECT_EQ(finish().counter, kGates);
  EXPECT_EQ(tutorial().GameComplete, 2);

  ASSERT_TRUE(run_until([this] { return tutorial().result_panel_ready(); }, 5.0));
  frame();
  const float time = clock().time;
  // A time of 20 s or less would not be stored as a best, and the "ST" check below relies on one.
  EXPECT_GT(time, 20.0f);
  EXPECT_FLOAT_EQ(store->get_float("Level1YT"), time);
  EXPECT_FLOAT_EQ(store->get_float("Level1ST"), time);
  EXPECT_EQ(store->get_int("Level1Completed"), 88);
  EXPECT_EQ(store->get_int("QuendalHighwayLevel"), 1);
  ASSERT_FALSE(tutorial().boxes_shown().empty());
  EXPECT_EQ(tutorial().boxes_shown().front().rfind("Tutorial Completed !!\n\nYour Time:  ", 0), 0u);
  std::printf("tutorial finished in %.2f s\n", static_cast<double>(time));

  tap_next_level();
  EXPECT_EQ(e->scenes.current(), scenes::kLevelList);
}

}  // namespace
}  // namespace quendal::testing
