// The race by keyboard and gamepad: Escape and Start pause and continue, the boxes start on
// their likeliest button and answer Return and GamepadA, and the pedal keys never press
// a button of the HUD.
#include "RaceFixture.h"

namespace quendal::testing {
namespace {

// Plays the race through key events and checks which button has the focus and what a key does to
// the race. Keys go through the same input and GUI frames as in play, so each press is followed by
// frames before anything is read. The pause and game over boxes are expected to open with
// "Continue" focused, and the racing HUD with no focus at all.
class RaceKeys : public RaceFixture {
 protected:
  // The key is down for one whole frame, so the press is seen before the release.
  void press(engine::Key k) {
    input->key_down(k);
    frame();
    input->key_up(k);
    frames(2);
  }
  std::string focused() const {
    const engine::FocusEntry* f = gui->focus().focused_entry();
    return f ? f->text : "(none)";
  }
};

TEST_F(RaceKeys, EscapeAndStartPauseAndTheBackKeysContinue) {
  struct Case {
    engine::Key pause, resume;
  } cases[] = {{engine::Key::escape, engine::Key::escape},
               {engine::Key::gamepad_start, engine::Key::gamepad_b},
               {engine::Key::p, engine::Key::gamepad_start},
               {engine::Key::gamepad_b, engine::Key::enter}};
  load();
  finish_countdown();
  EXPECT_EQ(focused(), "(none)") << "nothing of the racing HUD takes the focus";
  // Each round must end unpaused, because the next one starts from the running race.
  for (const Case& c : cases) {
    press(c.pause);
    ASSERT_TRUE(race().paused) << engine::key_name(c.pause);
    EXPECT_EQ(focused(), "Continue");
    press(c.resume);
    EXPECT_FALSE(race().paused) << engine::key_name(c.resume);
    EXPECT_EQ(e->clock.time_rate(), 1.0f);
  }
}

TEST_F(RaceKeys, ResetInThePauseBoxByTheArrowsAndGamepadA) {
  load();
  finish_countdown();
  press(engine::Key::escape);
  // The box opens on "Continue", so one step left reaches "Reset".
  press(engine::Key::left);
  EXPECT_EQ(focused(), "Reset");
  press(engine::Key::gamepad_a);
  EXPECT_EQ(e->scenes.current(), scenes::kLevelList);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
}

TEST_F(RaceKeys, GameOverAndTimeOutBoxesContinueByKeys) {
  for (int outcome : {1, 14}) {
    for (engine::Key k : {engine::Key::enter, engine::Key::escape}) {
      // The key leaves for the level list, so each combination needs a fresh race.
      load();
      finish_countdown();
      race().GameComplete = outcome;
      frames(2);
      EXPECT_EQ(focused(), "Continue");
      press(k);
      EXPECT_EQ(e->scenes.current(), scenes::kLevelList) << outcome << " " << engine::key_name(k);
    }
  }
}

TEST_F(RaceKeys, PedalKeysDriveAndPressNoButton) {
  load();
  finish_countdown();
  input->key_down(engine::Key::up);
  run_for(1.0);
  EXPECT_FLOAT_EQ(race().GetSteeringInput, 1.0f);
  input->key_down(engine::Key::c);  // the camera, with the accelerator held
  frames(3);
  input->key_up(engine::Key::c);
  input->key_up(engine::Key::up);
  input->key_down(engine::Key::down);
  run_for(0.5);
  input->key_up(engine::Key::down);
  frames(3);
  // A pedal key taken as a button press would have paused the race or left the scene.
  EXPECT_FALSE(race().paused);
  EXPECT_EQ(e->scenes.current(), kTestLevelName);
}

}  // namespace
}  // namespace quendal::testing
