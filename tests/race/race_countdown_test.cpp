// The start countdown, the race clock and the lives, on the test level with the real clock.
#include <cmath>
#include <set>

#include "RaceFixture.h"
#include "engine/audio/sound_player.h"

namespace quendal::testing {
namespace {

// These tests load the test level through RaceFixture, step it frame by frame and read the
// countdown, the clock, the controller and the lives after each step. The countdown drives the
// rest: the clock and the pedals come alive when it reaches "GO", one second before it reaches
// zero. The best time in the store sets how long the clock allows, so it has to be stored before
// load(). Running out of time or lives reaches the race through GameComplete, which the race turns
// into its end box.
class Countdown : public RaceFixture {};

TEST_F(Countdown, DigitsThenGoWithTheClockAndThePedals) {
  load();
  std::vector<std::string> digits;
  // -1 means not seen yet, so the checks for a negative value below keep only the first frame of
  // each event.
  float go_first = -1, go_last = -1, clock_started_at = -1, pedals_started_at = -1;
  while (countdown().StartBool) {
    frame();
    const float left = countdown().countdown();
    const std::string& text = countdown().shown_text();
    if (left > 1.0f) {
      // The digit is the whole seconds left, rounded down: 3.4 s left shows "3".
      EXPECT_EQ(text, std::to_string(static_cast<int>(std::floor(left)))) << left;
      // A digit stays up for many frames, so it is recorded only when it changes.
      if (digits.empty() || digits.back() != text) digits.push_back(text);
    }
    if (text == "GO") {
      if (go_first < 0) go_first = left;
      go_last = left;
    }
    if (clock_started_at < 0 && clock().working) clock_started_at = left;
    if (pedals_started_at < 0 && accelerator().working) pedals_started_at = left;
    // Nothing runs before "GO" shows; from then on the clock and the pedals do.
    EXPECT_EQ(clock().working, countdown().started()) << left;
    EXPECT_EQ(accelerator().working, countdown().started()) << left;
    // go_first has to be updated earlier in the same pass, or this would fail on the very frame
    // "GO" appears.
    EXPECT_EQ(countdown().started(), go_first >= 0.0f) << left;
    // Ends the loop if the countdown never finishes.
    ASSERT_LT(e->clock.time(), 7.0f);
  }
  EXPECT_EQ(digits, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  // "GO" from 1 s before zero until just above 0.29 s.
  EXPECT_LE(go_first, 1.0f);
  // "GO" can appear up to a frame after the 1 s mark; the bound of one and a half frames is 0.975
  // s.
  EXPECT_GT(go_first, 1.0f - 1.5f / 60.0f);
  EXPECT_GT(go_last, 0.29f);
  EXPECT_LT(go_last, 0.29f + 1.5f / 60.0f);
  EXPECT_FLOAT_EQ(clock_started_at, go_first);
  EXPECT_FLOAT_EQ(pedals_started_at, go_first);
  EXPECT_EQ(countdown().shown_text(), "");
  // The clock has run since "GO": 1 s, within a frame.
  EXPECT_NEAR(clock().elapsed(), 1.0f, 1.5f / 60.0f);
}

TEST_F(Countdown, TheCarAnswersFromTheMomentGoShowsWithItsHorn) {
  load();
  input->touch_down(1, kAcceleratorPoint);  // held through the countdown
  engine::SoundPlayer* horn = object("StartTimer").get<engine::SoundPlayer>();
  ASSERT_NE(horn, nullptr);
  EXPECT_FALSE(horn->is_playing());
  ASSERT_TRUE(run_until([this] { return countdown().shown_text() == "GO"; }, 6.0));
  EXPECT_TRUE(horn->is_playing()) << "the horn sounds with the \"GO\"";
  // Half a second into "GO" (it still shows) the car is rolling.
  run_for(0.5);
  EXPECT_EQ(countdown().shown_text(), "GO");
  EXPECT_FLOAT_EQ(race().GetSteeringInput, 1.0f);
  EXPECT_GT(controller().speed(), 1.0f);
}

TEST_F(Countdown, PedalsDoNothingBeforeZero) {
  load();
  // The first digit is 5, so after the 3.5 s this test runs at least 1.5 s are left and "GO" has
  // not come.
  run_for(2.0);
  input->touch_down(1, kAcceleratorPoint);
  run_for(1.0);
  EXPECT_FLOAT_EQ(race().GetSteeringInput, 0.0f);
  EXPECT_NEAR(race().SpeedMS, 0.0f, 0.2f);
  input->touch_up(1);
  input->touch_down(2, kBrakePoint);
  run_for(0.5);
  EXPECT_FLOAT_EQ(race().GetSteeringInput, 0.0f);
}

TEST_F(Countdown, PauseHoldsTheDigit) {
  load();
  ASSERT_TRUE(run_until([this] { return countdown().shown_text() == "3"; }, 4.0));
  const float left = countdown().countdown();
  // The same call pauses and, further down, resumes.
  race().PausedMe();
  ASSERT_TRUE(race().paused);
  run_for(2.0);
  EXPECT_EQ(countdown().shown_text(), "3");
  // The digit alone could hide a countdown still creeping on, so the exact time left is compared
  // too.
  EXPECT_FLOAT_EQ(countdown().countdown(), left);
  race().PausedMe();
  frames(2);
  EXPECT_EQ(countdown().shown_text(), "3");
  ASSERT_TRUE(run_until([this] { return countdown().shown_text() == "2"; }, 1.1));
}

// ---------------------------------------------------------------------------------------

struct LimitCase {
  const char* what;
  bool has_best;
  // Read only when has_best is true; otherwise nothing is stored.
  float best;
  float limit;
  const char* first_text;
};

class ClockLimit : public RaceFixture, public ::testing::WithParamInterface<LimitCase> {};

// The limit is the best time plus 120 s: 95.5 gives 215.5, shown as 3:35.50. Without a stored best
// it is 100 s. A sum of zero or less, as from -150 (-30) or -120 (0), gives 400 s.
TEST_P(ClockLimit, FromTheStoredBestTime) {
  const LimitCase& c = GetParam();
  if (c.has_best) store->set_float(std::string(kTestLevelName) + "ST", c.best);
  load();
  EXPECT_FLOAT_EQ(clock().timerA, c.limit) << c.what;
  EXPECT_EQ(clock().shown_text(), c.first_text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockLimit,
    ::testing::Values(LimitCase{"best 95.5", true, 95.5f, 215.5f, "Time:  3:35.50"},
                      LimitCase{"no best stored", false, 0.0f, 100.0f, "Time:  1:40.00"},
                      LimitCase{"a negative best", true, -150.0f, 400.0f, "Time:  6:40.00"},
                      LimitCase{"a best of exactly -120", true, -120.0f, 400.0f, "Time:  6:40.00"}));

class Clock : public RaceFixture {};

TEST_F(Clock, CountsDownWhileWorkingAndTimesOut) {
  store->set_float(std::string(kTestLevelName) + "ST", -118.0f);  // a 2 s limit
  load();
  finish_countdown();
  const float remaining = clock().timerA;
  // The clock has run since "GO", so one of the two seconds is already spent when the countdown
  // ends.
  EXPECT_NEAR(remaining, 2.0f - 1.0f, 0.03f);
  EXPECT_EQ(race().GameComplete, 0);
  ASSERT_TRUE(run_until([this] { return race().GameComplete == 14; }, 2.5));
  // The race ends with the clock stopped; its text stays what the last step showed.
  frames(3);
  EXPECT_FALSE(clock().working);
  const std::string text = clock().shown_text();
  EXPECT_EQ(text, "Time:  0:00.00") << "the clock never reads below nothing";
  run_for(1.0);
  EXPECT_EQ(clock().shown_text(), text);
  EXPECT_EQ(race().box_shown(), "Game Over\n\nTime Out..");
}

TEST_F(Clock, PausedForGoodHoldsTheRemainingTime) {
  load();
  finish_countdown();
  run_for(1.0);
  clock().PausedForGood();
  const float held = clock().timerA;
  const float elapsed = clock().elapsed();
  run_for(1.0);
  EXPECT_FLOAT_EQ(clock().elapsed(), elapsed);
  clock().NotPaused();
  // Checked before another frame runs, so the held time must match exactly.
  EXPECT_FLOAT_EQ(clock().timerA, held);
  run_for(1.0);
  EXPECT_NEAR(clock().elapsed(), elapsed + 1.0f, 0.02f);
}

// ---------------------------------------------------------------------------------------

class Lives : public RaceFixture {};

// A hit shows the current count at once and takes the life about a second and a half later. Each
// hit keeps its own delay, so the second life goes about half a second after the first.
TEST_F(Lives, TwoHitsHalfASecondApart) {
  load();
  finish_countdown();
  countdown().LifeLost();
  EXPECT_EQ(countdown().shown_text(), "Lives left 3");
  run_for(0.5);
  countdown().LifeLost();
  EXPECT_EQ(countdown().shown_text(), "Lives left 3");
  EXPECT_EQ(countdown().Life, 3);
  ASSERT_TRUE(run_until([this] { return countdown().Life == 2; }, 1.1));
  EXPECT_EQ(countdown().shown_text(), "Lives left 2");
  ASSERT_TRUE(run_until([this] { return countdown().Life == 1; }, 0.6));
  EXPECT_EQ(countdown().shown_text(), "Lives left 1");
  run_for(2.1);
  EXPECT_EQ(countdown().shown_text(), "");
  EXPECT_EQ(race().GameComplete, 0);
}

TEST_F(Lives, ThreeHitsEndTheRace) {
  load();
  finish_countdown();
  std::vector<std::string> texts;
  for (int hit = 0; hit < 3; ++hit) {
    countdown().LifeLost();
    texts.push_back(countdown().shown_text());
    run_for(1.6);
    texts.push_back(countdown().shown_text());
    // Lets the message run out before the next hit; after the third the race is over.
    if (hit < 2) run_for(2.5);
  }
  // Each hit adds two texts, one at once and one after the life is gone. The last reads "No Lives
  // Left" rather than a count of 0.
  EXPECT_EQ(texts, (std::vector<std::string>{"Lives left 3", "Lives left 2", "Lives left 2",
                                             "Lives left 1", "Lives left 1", "No Lives Left"}));
  EXPECT_EQ(race().GameComplete, 1);
  frames(2);
  EXPECT_EQ(race().box_shown(), "Game Over\n\nNo Lives Left..");
  EXPECT_FALSE(race().working);
}

TEST_F(Lives, ALifeLostAfterTheFinishKeepsTheFinish) {
  load();
  finish_countdown();
  countdown().Life = 1;
  countdown().LifeLost();
  frame();
  // The finish arrives while the last life is still waiting to be taken.
  race().GameComplete = 2;
  run_for(2.0);
  // The life is still taken, but neither that nor a direct CarDead() replaces the finish result.
  EXPECT_EQ(countdown().Life, 0);
  EXPECT_EQ(race().GameComplete, 2);
  countdown().CarDead();
  EXPECT_EQ(race().GameComplete, 2);
}

}  // namespace
}  // namespace quendal::testing
