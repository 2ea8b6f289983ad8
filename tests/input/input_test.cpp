// The input service inside the real frame: touch phases from scripts and injection,
// the keyboard and gamepad stand-ins for a phone, axes, and SDL event translation.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"

using namespace engine;

namespace {

// The tests count time in these frames: 0.1 s is six of them, 0.5 s is thirty.
constexpr double kFrame = 1.0 / 60.0;

// Runs the input service inside whole engine frames, so injected input shows in the touches only
// after a call to frame(). Unless a test sets another screen size, expected positions are on a
// screen of 1024 by 768 pixels, with y counted from the bottom.
class InputTest : public testing::Test {
 protected:
  InputTest() { input.attach(engine); }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }
  // Null when the finger is not in the list. Look the touch up again after each frame, since the
  // list changes as touches begin and end.
  const Touch* touch(int finger) const {
    for (const Touch& t : input.touches())
      if (t.finger_id == finger) return &t;
    return nullptr;
  }
  // Empty for a finger that is not there, so a test can tell a removed touch from an ended one and
  // compare phases without following a null pointer.
  std::optional<TouchPhase> phase(int finger) const {
    const Touch* t = touch(finger);
    return t ? std::optional<TouchPhase>(t->phase) : std::nullopt;
  }

  // The engine is declared first so that it is destroyed last: the input is attached to it and
  // must go before it.
  Engine engine;
  Input input;
};

// A left button event in SDL's own coordinates, where y counts down from the top of the window.
SDL_Event mouse_button(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

}  // namespace

TEST_F(InputTest, IsAServiceAndDetachesCleanly) {
  EXPECT_EQ(engine.services.get<Input>(), &input);
  input.detach();
  EXPECT_EQ(engine.services.get<Input>(), nullptr);
  // Input injected after the detach must not turn into a touch, even though the engine goes on
  // running frames.
  input.touch_down(1, {5, 5});
  frame();  // the hook left behind does nothing
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(InputTest, ScriptDrivesTouchPhases) {
  input.play_script(parse_input_script(
      "0.0 down 1 0.5 0.25\n"
      "0.1 move 1 0.6 0.25\n"
      "0.2 up 1\n"));
  frame();
  ASSERT_EQ(phase(1), TouchPhase::began);
  // The script's fractions on the default screen: 0.5 of 1024 is 512 and 0.25 of 768 is 192.
  EXPECT_EQ(touch(1)->position, glm::vec2(512, 192));
  EXPECT_EQ(touch(1)->delta_position, glm::vec2(0));

  frame();
  EXPECT_EQ(phase(1), TouchPhase::stationary) << "held still";
  frame(5);  // time 0 is the first frame: 0.1 s later is the seventh
  ASSERT_EQ(phase(1), TouchPhase::moved);
  EXPECT_NEAR(touch(1)->position.x, 614.4f, 1e-3);
  // The finger went from 512 to 0.6 of 1024, which is 614.4, so this frame's step is 102.4.
  EXPECT_NEAR(touch(1)->delta_position.x, 102.4f, 1e-3);
  EXPECT_FLOAT_EQ(touch(1)->delta_time, static_cast<float>(kFrame));
  frame();
  EXPECT_EQ(phase(1), TouchPhase::stationary);
  // Eight frames have run. These five end with the thirteenth, which stands at 12/60 = 0.2 s, when
  // the finger lifts.
  frame(5);
  EXPECT_EQ(phase(1), TouchPhase::ended);
  EXPECT_NEAR(touch(1)->position.x, 614.4f, 1e-3) << "ends where it was";
  frame();
  EXPECT_FALSE(phase(1)) << "an ended touch is reported once, then removed";
  EXPECT_TRUE(input.script_finished());
}

TEST_F(InputTest, ScriptKeepsItsTimeWhileTheGameIsPaused) {
  // Stops the game's clock. The script must go by the real frame time, or a script could not act
  // on a paused game.
  engine.clock.set_time_rate(0.0f);
  input.play_script(parse_input_script("0.5 down 2 0.1 0.1\n"));
  // The thirtieth frame stands at 29/60 s, just short of 0.5, so the touch is due in the
  // thirty-first.
  frame(30);
  EXPECT_FALSE(phase(2));
  frame(1);
  EXPECT_EQ(phase(2), TouchPhase::began);
}

TEST_F(InputTest, ScriptQuitAsksTheProgramToStop) {
  input.play_script(parse_input_script("0.05 quit\n"));
  // 0.05 s is three frames after the first, so the quit is due in the fourth: not yet after two
  // frames, done after two more.
  frame(2);
  EXPECT_FALSE(engine.quit_requested);
  frame(2);
  EXPECT_TRUE(engine.quit_requested);
}

TEST_F(InputTest, ScriptWaitsForASceneAndCountsOnFromIt) {
  // An entry whose function does nothing is enough, since the script waits only for a scene of
  // this name to come on.
  engine.scenes.catalogue.add("Menu", {nullptr, [](Engine&, std::shared_ptr<void>) {}});
  input.play_script(parse_input_script(
      "0 wait Menu\n"
      "0.05 key down A\n"));
  // Half a second is ten times the delay of the key, so A would be down by now if time ran on
  // during the wait.
  frame(30);
  EXPECT_FALSE(input.key_held(Key::a)) << "no menu yet: the script holds";
  engine.scenes.load("Menu");
  frame();  // the menu comes at the end of this frame
  frame(2);
  EXPECT_FALSE(input.key_held(Key::a)) << "0.05 s after the menu, not after the start";
  frame(2);
  EXPECT_TRUE(input.key_held(Key::a));
  EXPECT_TRUE(input.script_finished());
}

// A second wait below lines of its section runs where it is written: after them, though
// its own time (0) is earlier than theirs. Before, it sorted ahead of them and the script
// stood still for good.
TEST_F(InputTest, ASecondWaitBelowLaterLinesRunsWhereItIsWritten) {
  engine.scenes.catalogue.add("Menu", {nullptr, [](Engine&, std::shared_ptr<void>) {}});
  engine.scenes.catalogue.add("Race", {nullptr, [](Engine&, std::shared_ptr<void>) {}});
  input.play_script(parse_input_script(
      "0 wait Menu\n"
      "0.1 key down A\n"
      "0.3 key up A\n"
      "0 wait Race\n"
      "0 key down B\n"));
  // The menu comes on at the end of the first frame, so A goes down about the eighth frame and up
  // about the twentieth. Ten frames find it held, and twenty more find it released.
  engine.scenes.load("Menu");
  frame(10);
  EXPECT_TRUE(input.key_held(Key::a)) << "0.1 s into the menu";
  frame(20);
  EXPECT_FALSE(input.key_held(Key::a)) << "and up at 0.3 s: the lines above the second wait all ran";
  EXPECT_FALSE(input.key_held(Key::b)) << "no race yet";
  engine.scenes.load("Race");
  frame(3);
  EXPECT_TRUE(input.key_held(Key::b)) << "the race came: the lines below the second wait go on";
  EXPECT_TRUE(input.script_finished());
}

TEST_F(InputTest, DownAndUpBetweenTwoFramesShowBothPhases) {
  // All five calls come before a frame has run, so the service has to queue them and spread the
  // phases over the frames that follow.
  input.touch_down(4, {100, 100});
  input.touch_move(4, {120, 100});
  input.touch_up(4);
  input.touch_down(4, {300, 300});  // and a second tap on the same finger
  input.touch_up(4);
  std::vector<std::pair<TouchPhase, float>> seen;
  // Six frames for four expected phases: the two spare ones would show a phase reported twice or a
  // touch left behind.
  for (int i = 0; i < 6; ++i) {
    frame();
    if (auto* t = touch(4)) seen.emplace_back(t->phase, t->position.x);
  }
  // The move came before the first frame, so it is folded into the beginning, which is seen at 120
  // and not at 100. The second tap waits until the first one has ended.
  std::vector<std::pair<TouchPhase, float>> expected{{TouchPhase::began, 120.0f},
                                                     {TouchPhase::ended, 120.0f},
                                                     {TouchPhase::began, 300.0f},
                                                     {TouchPhase::ended, 300.0f}};
  EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, CanceledTouchIsReportedOnceAndOtherFingersKeepTheirOrder) {
  input.touch_down(1, {10, 10});
  frame();
  input.touch_down(2, {20, 20});
  frame();
  input.touch_cancel(1);
  frame();
  // The canceled touch keeps its place for its last report. When it goes, finger 2 moves up to the
  // front.
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.touches()[0].finger_id, 1);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::canceled);
  EXPECT_EQ(input.touches()[1].phase, TouchPhase::stationary);
  frame();
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touches()[0].finger_id, 2);
}

struct PedalCase {
  Key key;
  bool right_half;
};

class KeyboardPedal : public InputTest, public testing::WithParamInterface<PedalCase> {};

TEST_P(KeyboardPedal, HoldsATouchInItsLowerQuarter) {
  const PedalCase& c = GetParam();
  int finger = c.right_half ? accelerator_finger : brake_finger;
  input.key_down(c.key);
  frame();
  ASSERT_EQ(phase(finger), TouchPhase::began);
  glm::vec2 p = touch(finger)->position;
  // y counts from the bottom, so a small value is low on the screen, where the pedals are.
  EXPECT_LT(p.y, 768 / 2);
  EXPECT_EQ(p.x > 1024 / 2, c.right_half);
  // Ruled out on its own, because a brake point exactly on the middle line would pass the check
  // above.
  EXPECT_NE(p.x, 1024 / 2);
  frame(10);
  EXPECT_EQ(phase(finger), TouchPhase::stationary) << "a held key is a finger held still";
  input.key_up(c.key);
  frame();
  EXPECT_EQ(phase(finger), TouchPhase::ended);
  frame();
  EXPECT_FALSE(phase(finger));
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardPedal,
                         testing::Values(PedalCase{Key::up, true}, PedalCase{Key::w, true},
                                         PedalCase{Key::down, false}, PedalCase{Key::s, false},
                                         PedalCase{Key::gamepad_right_trigger, true},
                                         PedalCase{Key::gamepad_left_trigger, false}));

// The touch belongs to the pedal and not to the key: a second key starts no new touch, and lifting
// the first neither ends nor restarts it while the other is held.
TEST_F(InputTest, TwoKeysOnOnePedalMakeOneTouchUntilBothLift) {
  input.key_down(Key::up);
  frame();
  input.key_down(Key::w);
  frame();
  EXPECT_EQ(input.touch_count(), 1);
  input.key_up(Key::up);
  frame();
  EXPECT_EQ(phase(accelerator_finger), TouchPhase::stationary);
  input.key_up(Key::w);
  frame();
  EXPECT_EQ(phase(accelerator_finger), TouchPhase::ended);
}

TEST_F(InputTest, PedalPointsFollowTheScreenSize) {
  input.set_screen_size(800, 480);
  // The point is a fraction of the screen and not pixels: a quarter of 800 by 480 is 200, 120.
  input.settings.brake_point = {0.25f, 0.25f};
  input.key_down(Key::down);
  frame();
  ASSERT_TRUE(touch(brake_finger));
  EXPECT_EQ(touch(brake_finger)->position, glm::vec2(200, 120));
}

struct TapCase {
  Key key;
  int finger;
};

class KeyboardTap : public InputTest, public testing::WithParamInterface<TapCase> {};

// Unlike a pedal, a tap key does not hold its touch: the finger comes down in one frame and lifts
// in the next, however long the key stays down.
TEST_P(KeyboardTap, TapsItsPointOverTwoFrames) {
  const TapCase& c = GetParam();
  input.settings.camera_tap_point = {0.9f, 0.9f};
  glm::vec2 expected = glm::vec2(0.9f * 1024, 0.9f * 768);
  input.key_down(c.key);
  frame();
  ASSERT_EQ(phase(c.finger), TouchPhase::began);
  EXPECT_NEAR(touch(c.finger)->position.x, expected.x, 1e-3);
  EXPECT_NEAR(touch(c.finger)->position.y, expected.y, 1e-3);
  frame();
  ASSERT_EQ(phase(c.finger), TouchPhase::ended) << "released even though the key is held";
  input.key_up(c.key);
  frame(3);
  EXPECT_FALSE(phase(c.finger)) << "letting go of the key taps nothing more";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardTap,
                         testing::Values(TapCase{Key::c, camera_tap_finger},
                                         TapCase{Key::gamepad_x, camera_tap_finger},
                                         TapCase{Key::gamepad_y, camera_tap_finger}));

// The GUI's own keys make no touch: a touch would press whatever lies under its point.
TEST_F(InputTest, MenuKeysMakeNoTouch) {
  for (Key k : {Key::escape, Key::p, Key::enter, Key::space, Key::tab, Key::gamepad_a,
                Key::gamepad_b, Key::gamepad_start, Key::gamepad_dpad_up}) {
    input.key_down(k);
    frame();
    EXPECT_TRUE(input.touches().empty()) << key_name(k);
    // Letting go and running a frame before the next key keeps one key's result out of the next
    // one's check.
    input.key_up(k);
    frame();
  }
}

TEST_F(InputTest, DefaultCameraTapLandsInTheTopRightCameraArea) {
  input.set_screen_size(1280, 720);
  input.key_down(Key::c);
  frame();
  ASSERT_TRUE(touch(camera_tap_finger));
  glm::vec2 p = touch(camera_tap_finger)->position;
  // The area is the last sixth of each side: x past about 1066.7 and y past 600, which is near the
  // top as y counts up.
  EXPECT_GT(p.x, 1280 - 1280 / 6.0f);
  EXPECT_GT(p.y, 720 - 720 / 6.0f);
}

TEST_F(InputTest, KeyboardTiltEasesTowardTheKeysSideAndBack) {
  EXPECT_EQ(input.acceleration().x, 0.0f);
  input.key_down(Key::right);
  // Each frame moves the tilt by 3/60 = 0.05, so twelve frames give 0.6.
  frame(12);  // 0.2 s at 3 per second
  EXPECT_NEAR(input.acceleration().x, 0.6f, 1e-4);
  EXPECT_NEAR(glm::length(input.acceleration()), 1.0f, 1e-4) << "one g, like a real phone";
  // Thirty more frames would add 1.5, so this also shows that the tilt stops at 1.
  frame(30);
  EXPECT_FLOAT_EQ(input.acceleration().x, 1.0f) << "and stays at a full turn";
  input.key_up(Key::right);
  // Ten frames take 0.5 off again. The twenty after them would take a whole 1 more, but the tilt
  // stops at 0 and does not swing to the other side.
  frame(10);
  EXPECT_NEAR(input.acceleration().x, 0.5f, 1e-4) << "eases back when released";
  frame(20);
  EXPECT_FLOAT_EQ(input.acceleration().x, 0.0f);

  input.key_down(Key::a);
  frame(6);
  EXPECT_NEAR(input.acceleration().x, -0.3f, 1e-4);
  input.key_down(Key::d);  // both sides: the hand comes back to the middle
  frame(60);
  EXPECT_FLOAT_EQ(input.acceleration().x, 0.0f);
}

TEST_F(InputTest, InjectedAccelerationStandsUntilTheKeysTiltAgain) {
  input.set_acceleration({0.4f, 0.1f, -0.9f});
  frame(30);
  EXPECT_EQ(input.acceleration(), glm::vec3(0.4f, 0.1f, -0.9f));
  input.key_down(Key::left);
  frame(3);
  // Three frames take 0.15 off the injected 0.4. Starting from a level phone would give -0.15
  // instead.
  EXPECT_NEAR(input.acceleration().x, 0.25f, 1e-4) << "the keys carry on from the reading";
}

TEST_F(InputTest, AxesAreSmoothedAndSnapThroughZero) {
  input.key_down(Key::right);
  frame(6);
  EXPECT_NEAR(input.axis("Horizontal"), 0.3f, 1e-4);
  EXPECT_EQ(input.axis_raw("Horizontal"), 1.0f);
  input.key_up(Key::right);
  input.key_down(Key::left);
  // The axis stood at 0.3. Easing straight on from there would leave it at 0.25, still to the
  // right, so a change of side drops to 0 first and then takes one step of 0.05.
  frame();
  EXPECT_NEAR(input.axis("Horizontal"), -0.05f, 1e-4) << "a change of side starts from 0";
  input.key_up(Key::left);
  frame(30);
  EXPECT_EQ(input.axis("Horizontal"), 0.0f);

  input.key_down(Key::w);
  // Sixty steps of 0.05 would make 3, so the exact 1 shows the limit.
  frame(60);
  EXPECT_EQ(input.axis("Vertical"), 1.0f);
  EXPECT_EQ(input.axis("Sideways"), 0.0f) << "unknown axes read 0";
}

// Both calls come before the frame, yet the key must read as pressed and held for one frame and as
// released in the next. Otherwise a tap quicker than a frame would be lost.
TEST_F(InputTest, KeyPressedAndReleasedLastOneFrameEach) {
  input.key_down(Key::space);
  input.key_up(Key::space);  // a tap quicker than a frame
  frame();
  EXPECT_TRUE(input.key_pressed(Key::space));
  EXPECT_TRUE(input.key_held(Key::space));
  frame();
  EXPECT_FALSE(input.key_pressed(Key::space));
  EXPECT_TRUE(input.key_released(Key::space));
  EXPECT_FALSE(input.key_held(Key::space));
  frame();
  EXPECT_FALSE(input.key_released(Key::space));
}

TEST_F(InputTest, MouseIsFingerZeroWithYFromTheBottom) {
  input.handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 68));
  frame();
  ASSERT_EQ(phase(mouse_finger), TouchPhase::began);
  // SDL counts y from the top and touches count it from the bottom: 768 - 68 = 700.
  EXPECT_EQ(touch(mouse_finger)->position, glm::vec2(100, 700));

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // SDL tells in the motion event which buttons are down, and this one says that the left button
  // is held, as in a drag.
  motion.motion.state = SDL_BUTTON_LMASK;
  motion.motion.x = 150;
  motion.motion.y = 68;
  input.handle_event(motion);
  frame();
  EXPECT_EQ(phase(mouse_finger), TouchPhase::moved);
  EXPECT_EQ(touch(mouse_finger)->delta_position, glm::vec2(50, 0));

  input.handle_event(mouse_button(SDL_MOUSEBUTTONUP, 150, 68));
  frame();
  EXPECT_EQ(phase(mouse_finger), TouchPhase::ended);

  SDL_Event right = mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10);
  right.button.button = SDL_BUTTON_RIGHT;
  input.handle_event(right);
  frame(2);
  EXPECT_TRUE(input.touches().empty()) << "only the left button touches";
  // The right button makes no touch, but its event still moves the pointer: 768 - 10 = 758.
  EXPECT_EQ(input.mouse_position(), glm::vec2(10, 758));
}

TEST_F(InputTest, TouchscreenFingersGetSmallIdsAndFractionsBecomePixels) {
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  input.handle_event(finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.75f));
  input.handle_event(finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
  frame();
  ASSERT_EQ(input.touch_count(), 2);
  // SDL's finger ids can be any large number, so fingers are numbered from 1 in the order they
  // land.
  EXPECT_EQ(input.touches()[0].finger_id, 1);
  // SDL gives fractions from the top left: 0.25 of 1024 is 256, and 0.75 down leaves 0.25 of 768,
  // which is 192, from the bottom.
  EXPECT_EQ(input.touches()[0].position, glm::vec2(256, 192));
  EXPECT_EQ(input.touches()[1].finger_id, 2);
  input.handle_event(finger(SDL_FINGERUP, 987654321, 0.25f, 0.75f));
  // The first frame reports the end and the second removes the touch, which frees id 1 while the
  // other finger keeps id 2.
  frame(2);
  input.handle_event(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
  frame();
  EXPECT_EQ(phase(1), TouchPhase::began) << "a freed id is used again";

  SDL_Event from_mouse = finger(SDL_FINGERDOWN, 9, 0.9f, 0.9f);
  // SDL marks the touches it makes from mouse events with this device id. The mouse has its own
  // finger already, so they must be dropped.
  from_mouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
  input.handle_event(from_mouse);
  frame();
  EXPECT_EQ(input.touch_count(), 2) << "touches made up from the mouse are not counted twice";
}

TEST_F(InputTest, LosingFocusLiftsEverythingHeld) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_UP;
  input.handle_event(key);
  input.handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, 10, 10));
  frame();
  ASSERT_EQ(input.touch_count(), 2);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  // A window that has lost focus may not be told when a key or button comes up, so whatever is
  // held has to be let go here.
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input.handle_event(focus);
  frame();
  EXPECT_EQ(phase(accelerator_finger), TouchPhase::ended);
  // The two end differently: the key's pedal as if the key had been lifted, the mouse's press as
  // canceled.
  EXPECT_EQ(phase(mouse_finger), TouchPhase::canceled);
  EXPECT_FALSE(input.key_held(Key::up));
  frame();
  EXPECT_TRUE(input.touches().empty()) << "no key stays stuck down";
}

namespace {

// The bindings decide which key holds which pedal: a key moved onto the accelerator holds
// its touch and the key it replaced none; new bindings let go of a pedal a key held.
TEST_F(InputTest, TheBindingsPickThePedalKeysAndNewOnesLetGo) {
  KeyBindings b;
  // The new slots replace the action's old keys and are not added to them, which is why Up stops
  // working as a pedal.
  b.set_slots(actions::accelerate, {Key::i, Key::unknown, Key::gamepad_right_trigger, Key::unknown});
  input.set_bindings(b);
  input.key_down(Key::up);
  frame();
  EXPECT_EQ(touch(accelerator_finger), nullptr) << "Up holds the accelerator no more";
  input.key_up(Key::up);
  input.key_down(Key::i);
  frame();
  ASSERT_NE(touch(accelerator_finger), nullptr) << "I holds it";
  input.set_bindings(KeyBindings{});  // the standard ones, I held
  frame();
  EXPECT_EQ(phase(accelerator_finger), TouchPhase::ended) << "the key's pedal lets go with its binding";
  input.key_up(Key::i);
  frame(2);
  EXPECT_EQ(touch(accelerator_finger), nullptr);
}

// A key taken for a binding reaches nothing else: no key state, no touch, no steering;
// the one after it is a key again.
TEST_F(InputTest, ACapturedKeyReachesNothingElse) {
  // The capture takes just the next key press and then ends by itself. The key waits until it is
  // taken, and taking it clears it.
  input.capture_next_key();
  input.key_down(Key::up);
  frame();
  EXPECT_FALSE(input.capturing());
  EXPECT_FALSE(input.key_held(Key::up));
  EXPECT_EQ(touch(accelerator_finger), nullptr);
  EXPECT_EQ(input.take_captured_key(), Key::up);
  EXPECT_EQ(input.take_captured_key(), std::nullopt) << "given once";
  // The release of the captured key comes after the capture is over and must not disturb the key
  // that follows.
  input.key_up(Key::up);
  input.key_down(Key::left);
  frame();
  EXPECT_TRUE(input.key_held(Key::left));
  // A tilt below 0 is to the left, so the next key steers again as well as reading as held.
  EXPECT_LT(input.acceleration().x, 0.0f);
}

}  // namespace
