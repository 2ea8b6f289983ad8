// Checkpoints counted in order by the finish, the finish with and without the penalty,
// what it stores and shows, and the ways out of the tutorial.
#include <optional>

#include "TutorialFixture.h"
#include "engine/audio/sound_player.h"
#include "engine/text/texts.h"

namespace quendal::testing {
namespace {

// Tests the end of the tutorial on the flat course, which is loaded anew for each test. Gates are
// either driven through with pass(), so the physics reports them, or simply added to the finish's
// counter when only the total matters. Entering the finish turns that counter into an outcome, 2
// with all six gates and 4 with fewer, and the result panel follows 3.5 s later. Tests that set a
// count or a stored value do so before the finish is crossed, because that is when they are used.
class Finish : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    load();
    frames(2);
  }
  // Runs until the clock reads `seconds`, then crosses the finish as the physics reports
  // it, and lets the result settle and the panel come up.
  void finish_at(float seconds) {
    // The pages must be closed first, as the helper waits for the pedal to work before it runs the
    // clock.
    leave_pages();
    for (long i = 0; clock().time < seconds; ++i) {
      // Stops a clock that never advances. The longest case, 2000 s, needs 128000 frames. An
      // ASSERT in a helper leaves only the helper, and the calling test carries on.
      ASSERT_LT(i, 1000000);
      frame();
    }
    // Frames last 1/64 s, so times such as 45.5 (2912 frames) and 15.25 (976 frames) are met
    // exactly and not overshot.
    ASSERT_FLOAT_EQ(clock().time, seconds);
    finish().on_trigger_enter({});
    ASSERT_TRUE(run_until([this] { return tutorial().result_panel_ready(); }, 4.0));
    frame();
  }
  // Stands in for driving through n gates. The gate objects stay in the scene.
  void count_checkpoints(int n) {
    for (int i = 0; i < n; ++i) finish().counter += 1;
  }
  std::string key(const char* suffix) const { return std::string(kCourse) + suffix; }
};

struct OrderCase {
  const char* name;
  std::vector<int> passed;       // gates in the order the car goes through them
  int counted;                   // the finish's count afterwards
  std::vector<int> still_there;  // gates left in the scene
};

// Joins the loaded course of Finish with the parameter that TEST_P needs.
class CheckpointOrder : public Finish, public ::testing::WithParamInterface<OrderCase> {};

// A gate counts only when its index equals the count so far. For 0, 2, 1 the count goes to 1,
// stays at 1 because gate 1 is due, then goes to 2, which leaves gate 2 in place to be passed
// again.
TEST_P(CheckpointOrder, CountsOnlyTheNextGateAndRemovesIt) {
  const OrderCase& c = GetParam();
  leave_pages();
  for (int g : c.passed) {
    engine::GameObject* o = gate(g);
    // A gate already counted is gone: driving over its place does nothing.
    pass_at(o ? o->transform().position() : glm::vec3(0.0f, 0.0f, kGateSpacing * static_cast<float>(g + 1)));
  }
  EXPECT_EQ(finish().counter, c.counted);
  for (int g = 0; g < kGates; ++g) {
    const bool expected = std::find(c.still_there.begin(), c.still_there.end(), g) != c.still_there.end();
    EXPECT_EQ(gate(g) != nullptr, expected) << "gate " << g;
  }
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Orders, CheckpointOrder,
    ::testing::Values(OrderCase{"AllInOrder", {0, 1, 2, 3, 4, 5}, 6, {}},
                      OrderCase{"OneMissed", {0, 1, 3, 4, 5}, 2, {2, 3, 4, 5}},
                      OrderCase{"TwoBeforeOne", {0, 2, 1}, 2, {2, 3, 4, 5}},
                      OrderCase{"TwoAgainAfterOne", {0, 2, 1, 2}, 3, {3, 4, 5}},
                      OrderCase{"SameGateTwice", {0, 0, 1}, 2, {2, 3, 4, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Finish, AGateMissedIsShownAtOnceAndTheArrowPointsBackToIt) {
  leave_pages();
  pass(*gate(0));
  frames(2);
  EXPECT_FALSE(tutorial().missed_gate_shown());
  pass(*gate(2));  // gate 1 was missed
  frames(2);
  EXPECT_TRUE(tutorial().missed_gate_shown());
  const auto& boxes = tutorial().boxes_shown();
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), engine::text_of(HowToPlayGui::kMissedGateText)), boxes.end());
  EXPECT_NEAR(object("GuideArrow").transform().position().z, 2 * kGateSpacing, 1e-3f) << "over gate 1";
  frames(210);  // 3.5 s
  EXPECT_FALSE(tutorial().missed_gate_shown()) << "a short message";
}

TEST_F(Finish, TheGuideArrowMovesOnAsGatesGo) {
  leave_pages();
  engine::GameObject& arrow = object("GuideArrow");
  frames(2);
  EXPECT_NEAR(arrow.transform().position().z, kGateSpacing, 1e-3f);
  pass(*gate(0));
  frames(2);
  EXPECT_NEAR(arrow.transform().position().z, 2 * kGateSpacing, 1e-3f);
}

TEST_F(Finish, ThroughTheRealFinishTriggerTheOutcomeFollowsTheCount) {
  leave_pages();
  // Five of the six gates are counted, one short of a full run.
  for (int g = 0; g < 5; ++g) pass(*gate(g));
  pass(object("GameComplete"));
  EXPECT_EQ(tutorial().GameComplete, 4);
  EXPECT_FALSE(tutorial().working);
  EXPECT_FALSE(clock().working);
  // Any later entry sets the outcome again from the count of the moment.
  finish().counter = 6;
  pass(object("GameComplete"));
  EXPECT_EQ(tutorial().GameComplete, 2);
}

struct ResultCase {
  const char* name;
  int counted;
  // Empty means that no best time is stored before the finish.
  std::optional<float> stored_best;
  float clock_time;
  // expected
  int outcome;
  float stored_time;                // "YT"
  // Empty means that the key must still be absent afterwards, not merely zero.
  std::optional<float> best_after;  // "ST"
  bool new_best;                    // "Bool" = 10
  const char* text;
};

class Result : public Finish, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(Result, StoresTheTimesAndShowsThePanelAfterThreeAndAHalfSeconds) {
  const ResultCase& c = GetParam();
  if (c.stored_best) store->set_float(key("ST"), *c.stored_best);
  store->set_int("QuendalHighwayLevel", 0);
  count_checkpoints(c.counted);
  finish_at(c.clock_time);
  frames(30);  // more frames change nothing: the penalty is added once

  EXPECT_EQ(tutorial().GameComplete, c.outcome);
  // A second store opened on the same file sees only what reached the disk.
  engine::PrefStore reread(dir / "prefs.json");  // what was saved, not just set
  EXPECT_FLOAT_EQ(reread.get_float(key("YT")), c.stored_time);
  EXPECT_EQ(reread.get_int(key("Completed")), 88);
  EXPECT_EQ(reread.get_int("QuendalHighwayLevel"), 1);
  EXPECT_EQ(reread.has_key(key("ST")), c.best_after.has_value());
  if (c.best_after) {
    EXPECT_FLOAT_EQ(reread.get_float(key("ST")), *c.best_after);
  }
  EXPECT_EQ(reread.has_key(key("Bool")), c.new_best);
  if (c.new_best) {
    EXPECT_EQ(reread.get_int(key("Bool")), 10);
  }
  ASSERT_FALSE(tutorial().boxes_shown().empty());
  EXPECT_EQ(tutorial().boxes_shown().front(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Finishes, Result,
    ::testing::Values(
        ResultCase{"Completed", 6, std::nullopt, 45.5f, 2, 45.5f, 45.5f, true,
                   "Tutorial Completed !!\n\nYour Time:  0:45.50\nBest Time:   0:45.50"},
        ResultCase{"MissedAddsTwentyOnce", 5, std::nullopt, 45.5f, 4, 65.5f, 65.5f, true,
                   "Missed checkpoints\nPenalty : 20 sec\nYour Time :  1:05.50\nBest Time:   1:05.50"},
        ResultCase{"NotBelowTheStoredBest", 6, 40.0f, 45.5f, 2, 45.5f, 40.0f, false,
                   "Tutorial Completed !!\n\nYour Time:  0:45.50\nBest Time:   0:40.00"},
        ResultCase{"TwentySecondsIsNoBest", 6, std::nullopt, 20.0f, 2, 20.0f, std::nullopt, false,
                   "Tutorial Completed !!\n\nYour Time:  0:20.00\nBest Time:   3:20.00"},
        ResultCase{"PenaltyMakesAShortTimeABest", 0, std::nullopt, 15.25f, 4, 35.25f, 35.25f, true,
                   "Missed checkpoints\nPenalty : 20 sec\nYour Time :  0:35.25\nBest Time:   0:35.25"},
        ResultCase{"VeryLong", 6, std::nullopt, 2000.0f, 2, 2000.0f, std::nullopt, false,
                   "Tutorial Completed !!\n\nYour Time : Very Long Time\nBest Time:   3:20.00"},
        ResultCase{"VeryLongWithPenalty", 3, std::nullopt, 1990.0f, 4, 2010.0f, std::nullopt, false,
                   "Missed checkpoints\nPenalty : 20 sec\nYour Time : Very Long Time\nBest Time:   3:20.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Finish, AReplayWithMoreLevelsOpenKeepsThemOpen) {
  // The tutorial played again after nine levels: progress never goes back.
  store->set_int("QuendalHighwayLevel", 9);
  store->save();
  count_checkpoints(6);
  finish_at(45.5f);
  frames(30);
  engine::PrefStore reread(dir / "prefs.json");
  // The Result cases start this value at 0 and see it raised to 1, but a higher value must stay as
  // it is.
  EXPECT_EQ(reread.get_int("QuendalHighwayLevel"), 9);
  EXPECT_EQ(reread.get_int(key("Completed")), 88);
  EXPECT_FLOAT_EQ(reread.get_float(key("YT")), 45.5f);
}

TEST_F(Finish, ThePanelWaitsThreeAndAHalfSecondsOfGameTime) {
  leave_pages();
  count_checkpoints(6);
  finish().on_trigger_enter({});
  const float at = e->clock.time();
  frames(2);
  EXPECT_FALSE(tutorial().result_panel_ready());
  ASSERT_TRUE(run_until([this] { return tutorial().result_panel_ready(); }, 5.0));
  // Two frames of slack, about 0.03 s, cover the frame steps on which the wait begins and ends.
  EXPECT_NEAR(e->clock.time() - at, 3.5f, 2 * kFrame);
}

TEST_F(Finish, NextLevelOpensTheLevelListNotAnotherLevel) {
  count_checkpoints(6);
  finish_at(30.0f);
  tap_next_level();
  EXPECT_EQ(e->scenes.current(), scenes::kLevelList);
  // The list must run at normal speed, whatever the finished level did to the clock.
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
}

TEST_F(Finish, EveryEntryRestartsTheJingle) {
  leave_pages();
  engine::SoundPlayer* jingle = finish().DAudio;
  ASSERT_NE(jingle, nullptr);
  finish().on_trigger_enter({});
  // About 0.47 s, enough for the jingle to be well past 0.2 s, so that a restart shows as a
  // smaller position one frame later.
  frames(30);
  const float later = jingle->time();
  EXPECT_GT(later, 0.2f);
  finish().on_trigger_enter({});
  frame();
  EXPECT_LT(jingle->time(), later);
  EXPECT_TRUE(jingle->is_playing());
}

// --- pause and the ways out ---

TEST_F(Finish, PauseFreezesTheGameAndContinueResumesIt) {
  leave_pages();
  tap_pause();
  ASSERT_TRUE(tutorial().paused);
  EXPECT_EQ(e->clock.time_rate(), 0.0f);
  const float held = clock().timer;
  // Frames still run while paused, but at a rate of 0 they add no game time.
  frames(30);
  EXPECT_FLOAT_EQ(clock().timer, held);
  ASSERT_FALSE(tutorial().boxes_shown().empty());
  EXPECT_EQ(tutorial().boxes_shown().back(), "\nGAME PAUSED..");
  tap_continue_paused();
  EXPECT_FALSE(tutorial().paused);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  frames(10);
  EXPECT_GT(clock().timer, held);
}

TEST_F(Finish, ResetFromThePauseBoxLeavesForTheLevelList) {
  leave_pages();
  tap_pause();
  tap_reset();
  EXPECT_EQ(e->scenes.current(), scenes::kLevelList);
  // The pause set the rate to 0, and leaving through Reset must undo that or the level list would
  // be frozen.
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
}

TEST_F(Finish, PauseDoesNothingAfterTheFinish) {
  leave_pages();
  finish().on_trigger_enter({});
  frame();
  // The same tap pauses the game in the tests above, so here it is the finish that makes it do
  // nothing.
  tap_pause();
  EXPECT_FALSE(tutorial().paused);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
}

// --- driving, on the real car ---

TEST_F(Finish, AfterThePagesThePedalsDriveAndTheSpeedReadsInMilesPerHour) {
  leave_pages();
  input->touch_down(3, kAcceleratorPoint);
  ASSERT_TRUE(run_until([this] { return controller().speed() > 5.0f; }, 10.0));
  input->touch_up(3);
  frames(2);
  // No tilt was injected, so the steering input must be exactly zero.
  EXPECT_EQ(tutorial().GetSteeringInput, 0.0f);
  // The label shows metres per second times 2.237, to the nearest whole number.
  const int shown = std::stoi(tutorial().speed_label());
  // Rounding to a whole number moves the value by at most 0.5, and the extra 0.001 allows for
  // float error. The number was read with stoi, which stops at the space before "mph".
  EXPECT_NEAR(shown, tutorial().SpeedMS * 2.237f, 0.5f + 1e-3f);
  EXPECT_EQ(tutorial().speed_label(), std::to_string(shown) + "  mph ");
}

TEST_F(Finish, TwentyMetresASecondShowsFortyFive) {
  leave_pages();
  body()->set_velocity({0.0f, 0.0f, 20.0f});
  frame();
  // The frame's physics steps take a little of the 20 m/s (44.7 mph) as the wheels catch
  // up with the ground: the label reads the speed left, 44 or 45, never metres per second
  // times 2 (40) or 4 (80).
  ASSERT_NEAR(tutorial().SpeedMS, 20.0f, 0.4f);
  const long expected = std::lround(tutorial().SpeedMS * 2.237f);
  EXPECT_EQ(tutorial().speed_label(), std::to_string(expected) + "  mph ");
  EXPECT_TRUE(expected == 44 || expected == 45) << expected;
}

TEST_F(Finish, AfterTheFinishTheCarIsBrakedAndThePedalNoLongerDrives) {
  leave_pages();
  body()->set_velocity({0.0f, 0.0f, 15.0f});
  finish().on_trigger_enter({});
  // The finger goes down after the finish and stays down for the checks, so zero throttle and full
  // brake hold against a pressed pedal.
  input->touch_down(3, kAcceleratorPoint);
  frames(30);
  EXPECT_FLOAT_EQ(controller().inputs().throttle, 0.0f);
  EXPECT_FLOAT_EQ(controller().inputs().brake, 1.0f);
  input->touch_up(3);
  frames(2);
}

}  // namespace
}  // namespace quendal::testing

namespace quendal::testing {
namespace {

// "Restart" in the pause box and beside "Next Level >>" starts the tutorial again at once,
// from its first page; "Back to Road" works here as in a race.
TEST_F(Finish, RestartFromThePauseBoxAndTheResultPanelStartsTheTutorialAgain) {
  for (bool from_result : {false, true}) {
    load();
    if (from_result) {
      count_checkpoints(3);
      finish_at(30.0f);
      tap_restart_result();
    } else {
      leave_pages();
      tap_pause();
      ASSERT_TRUE(tutorial().paused);
      tap_restart_paused();
    }
    EXPECT_EQ(e->scenes.current(), kCourse) << from_result;
    EXPECT_TRUE(tutorial().StartA) << "from the first page";
    EXPECT_EQ(tutorial().GameComplete, 0);
    EXPECT_FALSE(tutorial().paused);
    EXPECT_FALSE(clock().working);
    EXPECT_FLOAT_EQ(clock().timer, 0.0f);
    EXPECT_EQ(e->clock.time_rate(), 1.0f);
  }
}

TEST_F(Finish, BackToRoadCostsTimeOnTheTutorialClock) {
  leave_pages();
  put_car({0.0f, 0.6f, 10.0f});
  frames(100);  // stands on the course a while: the place to come back to
  body()->set_position_and_rotation({60.0f, 1.5f, 10.0f}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
  frames(30);
  const float before = clock().timer;
  tap_pause();
  tap_back_to_road_paused();
  EXPECT_FALSE(tutorial().paused);
  EXPECT_NEAR(clock().timer - before, HowToPlayGui::kPutBackSeconds, 0.1f);
  frames(30);
  EXPECT_LT(glm::length(tutorial().car()->transform().position() - glm::vec3(0.0f, 0.0f, 10.0f)), 3.0f);
  EXPECT_GT(tutorial().car()->transform().up().y, 0.9f);
}

}  // namespace
}  // namespace quendal::testing
