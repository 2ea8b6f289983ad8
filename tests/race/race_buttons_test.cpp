// The on-screen driving buttons with injected touches: the pedal quarters, the camera
// corner, the arrows by control scheme, the rectangles, and the tilt roll of the camera.
#include "RaceFixture.h"
#include "engine/audio/sound_player.h"
#include "engine/overlay/pictures.h"
#include "engine/overlay/screen_image.h"
#include "race/Brakes.h"
#include "race/CameraPos.h"
#include "race/CameraRotation.h"
#include "race/LeftTurnA.h"
#include "race/RightTurnA.h"
#include "vehicle/camera_controller.h"

namespace quendal::testing {
namespace {

namespace pictures = engine::pictures;

// The tests compare colours with ==, not with a tolerance, so these fractions must come out bit
// for bit as the buttons compute them. Grey is the same in both states; the alpha alone tells them
// apart, 90/255 (about 0.35) pressed against 60/255 (about 0.24) released.
const glm::vec4 kPressed{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 90.0f / 255.0f};
const glm::vec4 kReleased{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 60.0f / 255.0f};

// Loads no scene itself: the tests write preferences such as the control scheme or set the screen
// size first and then call load(), so the scene starts with those values. The helpers look objects
// up by name on every call, which keeps them right after a second load().
class Buttons : public RaceFixture {
 protected:
  // The object must exist and carry a ScreenImage, as the result is dereferenced unchecked. The
  // reference belongs to the loaded scene, so take it again after another load().
  engine::ScreenImage& image(const std::string& name) {
    return *object(name).get<engine::ScreenImage>();
  }
  engine::ScreenImage& accelerator_image() { return image("Accelerator"); }
  engine::ScreenImage& brake_image() { return image("BrakeButton"); }
  // Despite its name, GetSteeringInput carries the pedals: 1 for the accelerator, -1 for the
  // brake, 0 for neither. Left and right are in GetTurnInput.
  float pedal() { return race().GetSteeringInput; }
  // Needs picture and colour together, so a false result says that at least one of them is not in
  // the pressed state. Tests that want a full release compare both with the released values.
  bool accelerator_pressed() {
    return accelerator_image().picture == pictures::pedal(true) &&
           accelerator_image().color == kPressed;
  }
  bool brake_pressed() {
    return brake_image().picture == pictures::brake_pedal(true) && brake_image().color == kPressed;
  }
};

// Starts each test in a running race, past the countdown, because the pedals ignore touches until
// then. If the countdown does not end within its time limit, the fatal failure in SetUp keeps the
// test body from running.
class Pedals : public Buttons {
 protected:
  void SetUp() override {
    // The base goes first: it opens the game and puts the test level in the catalogue that load()
    // reads.
    Buttons::SetUp();
    load();
    finish_countdown();
  }
};

TEST_F(Pedals, HeldInTheLowerRightQuarterThenLifted) {
  // On the 1024 x 768 screen the quarter is x above 512 and y below 384, while the picture begins
  // at x = 916. The whole quarter has to answer, not just the drawn pedal.
  input->touch_down(1, {600.0f, 300.0f});  // far from the drawn pedal
  frame();
  EXPECT_FLOAT_EQ(pedal(), 1.0f);
  EXPECT_TRUE(accelerator_pressed());
  frames(5);  // held still
  EXPECT_FLOAT_EQ(pedal(), 1.0f);
  input->touch_up(1);
  // A single frame is allowed, so the release must show in the very frame that sees the lift.
  frame();
  EXPECT_FLOAT_EQ(pedal(), 0.0f);
  EXPECT_EQ(accelerator_image().picture, pictures::pedal(false));
  EXPECT_EQ(accelerator_image().color, kReleased);
}

struct LetGoCase {
  const char* what;
  glm::vec2 slide_to;  // where the finger goes after it pressed
  bool cancel;         // the system takes it away instead of a lift
  // Where the finger first goes down, which chooses the pedal under test.
  glm::vec2 pedal_point;
};

class PedalLetGo : public Pedals, public ::testing::WithParamInterface<LetGoCase> {};

// A lift or a cancel anywhere releases the pedal that finger held: a finger that slid into
// the upper half no longer leaves the car at full throttle.
TEST_P(PedalLetGo, ReleasesThePedal) {
  const LetGoCase& c = GetParam();
  input->touch_down(1, c.pedal_point);
  frames(2);
  // Not zero rather than 1, since the brake cases hold -1 here. Without this check a pedal that
  // was never pressed would pass as released.
  ASSERT_NE(pedal(), 0.0f);
  input->touch_move(1, c.slide_to);
  frame();
  c.cancel ? input->touch_cancel(1) : input->touch_up(1);
  // More than one frame, so a pedal that let go and then came back would fail too.
  frames(3);
  EXPECT_FLOAT_EQ(pedal(), 0.0f) << c.what;
  EXPECT_FALSE(accelerator_pressed()) << c.what;
  EXPECT_FALSE(brake_pressed()) << c.what;
}

// The split is at y = 384, so a finger at y = 600 has left the pedal's quarter before it ends. In
// the "where it was" cases slide_to equals pedal_point, and the move goes nowhere.
INSTANTIATE_TEST_SUITE_P(
    Ways, PedalLetGo,
    ::testing::Values(LetGoCase{"accelerator, lifted in the upper half", {900, 600}, false, glm::vec2(900, 100)},
                      LetGoCase{"accelerator, cancelled in the upper half", {900, 600}, true, glm::vec2(900, 100)},
                      LetGoCase{"accelerator, cancelled where it was", glm::vec2(900, 100), true, glm::vec2(900, 100)},
                      LetGoCase{"brake, lifted in the upper half", {100, 600}, false, glm::vec2(100, 100)},
                      LetGoCase{"brake, cancelled where it was", glm::vec2(100, 100), true, glm::vec2(100, 100)}));

// The counterpart of the let-go cases: a release belongs to the finger that held the pedal. Finger
// 2 goes down at y = 600, above both quarters, so its lift must not touch finger 1's throttle.
TEST_F(Pedals, LiftingAnotherFingerUpThereKeepsThePedal) {
  input->touch_down(1, kAcceleratorPoint);
  input->touch_down(2, {500.0f, 600.0f});
  frames(2);
  input->touch_up(2);
  frames(2);
  EXPECT_FLOAT_EQ(pedal(), 1.0f);
  EXPECT_TRUE(accelerator_pressed());
}

// A finger presses when it lands and while it rests, but not in a frame in which it moves. With
// the accelerator finger sliding, the brake finger alone sets the pedal, and lifting it leaves 0
// until the slide stops.
TEST_F(Pedals, AMovingFingerNeverReasserts) {
  input->touch_down(1, {700.0f, 100.0f});
  frame();
  ASSERT_FLOAT_EQ(pedal(), 1.0f);
  float x = 700.0f;
  auto slide = [&] {
    // Thirteen slides of 3 pixels end at x = 739, well inside the accelerator's quarter, so the
    // pedal stays at 0 because of the movement and not because the finger left the area.
    x += 3.0f;
    input->touch_move(1, {x, 100.0f});
    frame();
  };
  slide();
  input->touch_down(2, kBrakePoint);
  slide();
  EXPECT_FLOAT_EQ(pedal(), -1.0f);
  input->touch_up(2);
  slide();
  EXPECT_FLOAT_EQ(pedal(), 0.0f);
  EXPECT_FALSE(brake_pressed());
  for (int i = 0; i < 10; ++i) slide();
  EXPECT_FLOAT_EQ(pedal(), 0.0f);
  frame();  // it rests: held still again
  EXPECT_FLOAT_EQ(pedal(), 1.0f);
}

// With a resting finger on each pedal both press in every frame, and the later one in the touch
// list overwrites the earlier. The two orders give opposite results, which rules out a fixed
// preference for one pedal; repeating over five frames shows that the value does not flicker.
TEST_F(Pedals, TheTouchListedLastDecides) {
  input->touch_down(1, kAcceleratorPoint);
  input->touch_down(2, kBrakePoint);
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_FLOAT_EQ(pedal(), -1.0f);
  }
  // Both fingers go before the second order is tried, so touches 3 and 4 are the only ones listed.
  input->touch_up(1);
  input->touch_up(2);
  frames(2);
  input->touch_down(3, kBrakePoint);
  input->touch_down(4, kAcceleratorPoint);
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_FLOAT_EQ(pedal(), 1.0f);
  }
}

// The lift writes 0 for its own frame even though the other finger still rests on the accelerator;
// that finger presses again in the next frame. The two single frame() calls pin down this order,
// so do not merge them.
TEST_F(Pedals, LiftingTheBrakeReleasesItWhileTheAcceleratorRests) {
  input->touch_down(1, kAcceleratorPoint);
  frame();
  input->touch_down(2, kBrakePoint);
  frames(3);
  ASSERT_TRUE(brake_pressed());
  input->touch_up(2);
  frame();
  EXPECT_FLOAT_EQ(pedal(), 0.0f);
  EXPECT_EQ(brake_image().picture, pictures::brake_pedal(false));
  EXPECT_EQ(brake_image().color, kReleased);
  frame();
  EXPECT_FLOAT_EQ(pedal(), 1.0f);
}

struct PointCase {
  const char* what;
  glm::vec2 point;
};

class PedalBoundaries : public Pedals, public ::testing::WithParamInterface<PointCase> {};

// The quarters exclude their borders: x = 512 and y = 384, the exact halves of 1024 x 768, belong
// to neither pedal.
TEST_P(PedalBoundaries, TouchesOutsideBothQuartersChangeNothing) {
  input->touch_down(1, GetParam().point);
  frames(3);
  input->touch_up(1);
  frames(2);
  EXPECT_FLOAT_EQ(pedal(), 0.0f) << GetParam().what;
  EXPECT_FALSE(accelerator_pressed());
  EXPECT_FALSE(brake_pressed());
}

INSTANTIATE_TEST_SUITE_P(Points, PedalBoundaries,
                         ::testing::Values(PointCase{"on the vertical split", {512.0f, 100.0f}},
                                           PointCase{"on the horizontal split", {900.0f, 384.0f}},
                                           PointCase{"on the split, left", {100.0f, 384.0f}},
                                           PointCase{"upper right", {900.0f, 500.0f}},
                                           PointCase{"upper left", {100.0f, 500.0f}}));

// At 2048 x 1536 the splits move to x = 1024 and y = 768, which puts (1500, 500) in the lower
// right. The picture doubles with the screen: 100 pixels wide with a margin of 8 becomes 200 with
// 16, so its left edge is at 2048 - 200 - 16 = 1832.
TEST_F(Pedals, AreasAndPictureFollowTheWindowSize) {
  device->set_headless_screen_size(2048, 1536);
  // Gives the buttons a frame to take up the new size before the finger lands.
  frame();
  input->touch_down(1, {1500.0f, 500.0f});  // lower right of the new size, upper right of the old
  frames(3);
  EXPECT_FLOAT_EQ(pedal(), 1.0f);
  EXPECT_NEAR(accelerator_image().x, 2048.0f - 200.0f - 16.0f, 0.1f);
}

// Uses Buttons and not Pedals, whose SetUp would already have waited for the countdown. The
// fingers stay down for two seconds of it, so resting touches are covered as well as the first
// press.
TEST_F(Buttons, InactiveUntilTheCountdownEnds) {
  load();
  input->touch_down(1, kAcceleratorPoint);
  input->touch_down(2, kBrakePoint);
  run_for(2.0);
  EXPECT_FLOAT_EQ(pedal(), 0.0f);
  EXPECT_EQ(accelerator_image().color, kReleased);
  EXPECT_EQ(brake_image().color, kReleased);
  EXPECT_EQ(brake_image().picture, pictures::brake_pedal(false));
}

// The scene object's name and its expected rectangle in pixels, measured from the bottom-left
// corner.
struct RectCase {
  const char* object;
  float x, y, width, height;
};

class ButtonRectangles : public Buttons, public ::testing::WithParamInterface<RectCase> {};

TEST_P(ButtonRectangles, OnTheDesignScreen) {
  // Scheme 0 is the one that shows the arrows, and it has to be stored before load(). The frame
  // after loading matters too, because the images get their places there.
  store->set_int("ControlSystem", 0);
  load();
  frame();
  const RectCase& c = GetParam();
  const auto& img = image(c.object);
  EXPECT_NEAR(img.x, c.x, 0.05f) << c.object;
  EXPECT_NEAR(img.y, c.y, 0.05f) << c.object;
  EXPECT_NEAR(img.width, c.width, 0.05f) << c.object;
  EXPECT_NEAR(img.height, c.height, 0.05f) << c.object;
  EXPECT_TRUE(img.enabled);
}

// The accelerator keeps 8 pixels to the right edge: 916 + 100 + 8 = 1024. Two pictures run past
// the screen on purpose of the layout: the left arrow starts at -8, and the camera button ends at
// 665 + 108 = 773 on a screen 768 high. The arrows start at 126, above the brake's top edge at 8 +
// 106 = 114.
INSTANTIATE_TEST_SUITE_P(Rects, ButtonRectangles,
                         ::testing::Values(RectCase{"Accelerator", 916, 8, 100, 160},
                                           RectCase{"BrakeButton", 8, 8, 100, 106},
                                           RectCase{"LeftTurn", -8, 126, 128, 128},
                                           RectCase{"RightTurn", 150, 126, 128, 128},
                                           RectCase{"CameraButton", 916, 665, 108, 108}));

// ---------------------------------------------------------------------------------------

struct SchemeCase {
  // The value stored under "ControlSystem".
  int scheme;
  // Whether the arrow objects exist in the world at all.
  bool present;
  // Whether an existing arrow's image is enabled; an arrow can be present and hidden.
  bool shown;
};

class TurnButtons : public Buttons, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(TurnButtons, ByControlScheme) {
  const SchemeCase& c = GetParam();
  store->set_int("ControlSystem", c.scheme);
  load();
  frame();
  for (const char* name : {"LeftTurn", "RightTurn"}) {
    SCOPED_TRACE(name);
    engine::GameObject* o = e->world.find(name);
    ASSERT_EQ(o != nullptr, c.present);
    // An absent arrow is the expected result for scheme 2, and there is no image to look at.
    if (!o) continue;
    auto* img = o->get<engine::ScreenImage>();
    EXPECT_EQ(img->enabled, c.shown);
    if (c.shown) {
      EXPECT_GT(img->width, 100.0f);
      EXPECT_EQ(img->picture, pictures::arrow(std::string(name) == "LeftTurn"
                                                  ? pictures::Direction::left
                                                  : pictures::Direction::right,
                                              false));
    } else {
      EXPECT_EQ(img->width, 0.0f);  // as the scene made it: not placed
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Schemes, TurnButtons,
                         ::testing::Values(SchemeCase{0, true, true}, SchemeCase{1, true, false},
                                           SchemeCase{2, false, false}));

// The arrows lie inside the brake's quarter: the left one's centre is at (56, 190), with x below
// 512 and y below 384. A touch there must steer without also braking, while finger 9 keeps the
// accelerator down throughout.
TEST_F(Buttons, ArrowSchemeSteersLeftAndRightWithoutBraking) {
  store->set_int("ControlSystem", 0);
  load();
  finish_countdown();
  // A level device, so that the steering falls back to exactly 0 when an arrow is let go.
  input->set_acceleration({0.0f, 0.0f, -1.0f});
  input->touch_down(9, kAcceleratorPoint);  // driving along
  run_for(1.0);
  const float speed = controller().speed();
  ASSERT_GT(speed, 1.0f);
  struct Arrow {
    const char* name;
    pictures::Direction direction;
    float steering;
  } arrows[] = {{"LeftTurn", pictures::Direction::left, -1.0f}, {"RightTurn", pictures::Direction::right, 1.0f}};
  for (const Arrow& a : arrows) {
    const engine::ScreenImage& arrow = image(a.name);
    input->touch_down(1, {arrow.x + arrow.width * 0.5f, arrow.y + arrow.height * 0.5f});
    frames(20);
    EXPECT_FLOAT_EQ(controller().inputs().steering, a.steering) << a.name;
    EXPECT_FLOAT_EQ(controller().inputs().brake, 0.0f) << a.name << ": the arrow is not the brake";
    EXPECT_FLOAT_EQ(pedal(), 1.0f) << a.name;
    EXPECT_EQ(arrow.picture, pictures::arrow(a.direction, true)) << a.name;
    input->touch_up(1);
    frames(3);
    EXPECT_FLOAT_EQ(controller().inputs().steering, 0.0f) << a.name << ": back to the tilt";
    EXPECT_EQ(arrow.picture, pictures::arrow(a.direction, false));
  }
  // The accelerator was held through both turns, so the car must have gained speed; any braking by
  // the arrows would work against that.
  EXPECT_GT(controller().speed(), speed) << "steering never slowed the car";
  // The brake keeps its own place below the arrows.
  input->touch_down(2, kBrakePoint);
  frames(3);
  EXPECT_FLOAT_EQ(pedal(), -1.0f);
  EXPECT_TRUE(brake_pressed());
  input->touch_up(2);
  input->touch_up(9);
  frames(2);
}

// The pause box and the end-of-race boxes reach over the right arrow: while one shows the
// arrows hide, a held arrow lets go and a finger on the box there steers nothing.
TEST_F(Buttons, ArrowsHideAndLetGoWhileABoxShows) {
  store->set_int("ControlSystem", 0);
  load();
  finish_countdown();
  const engine::ScreenImage& arrow = image("RightTurn");
  // Near the arrow's top edge rather than its centre, at a height the boxes also cover.
  const glm::vec2 on_arrow{arrow.x + arrow.width * 0.5f, arrow.y + arrow.height * 0.9f};
  input->touch_down(1, on_arrow);
  frames(3);
  ASSERT_FLOAT_EQ(race().GetTurnInput, 1.0f);
  // PausedMe() toggles: this call pauses, and the same call further down resumes.
  race().PausedMe();
  frames(2);
  EXPECT_FALSE(arrow.enabled);
  EXPECT_FLOAT_EQ(race().GetTurnInput, 0.0f) << "the held arrow let go";
  input->touch_up(1);
  frames(2);
  input->touch_down(2, on_arrow);  // a finger on the box, where the arrow was
  frames(3);
  EXPECT_FLOAT_EQ(race().GetTurnInput, 0.0f);
  // Taken away, not lifted: "Restart" lies there now, and a lift would press it.
  input->touch_cancel(2);
  frames(2);
  race().PausedMe();
  frames(2);
  EXPECT_TRUE(arrow.enabled) << "back with the race";
  input->touch_down(3, on_arrow);
  frames(3);
  EXPECT_FLOAT_EQ(race().GetTurnInput, 1.0f);
  input->touch_up(3);
  frames(2);
  // Set directly to reach the lost state without driving a race to its end.
  race().GameComplete = 1;  // the race is lost: its box shows
  frames(2);
  EXPECT_FALSE(arrow.enabled);
}

// On a phone the buttons grow to a fingertip (7 mm), and a window moved to a display of
// another density lays them out again without changing size.
TEST_F(Buttons, ButtonsGrowToAFingertipAndFollowTheDisplaysDensity) {
  store->set_int("ControlSystem", 0);
  device->set_headless_screen_size(720, 1280);
  load();
  frame();
  // 7 mm at 312 dots per inch: 7 / 25.4 * 312 = 85.98 pixels.
  const float fingertip = 7.0f / 25.4f * 312.0f;  // 86 px
  EXPECT_LT(accelerator_image().width, fingertip) << "a desktop's mouse needs less";
  device->set_headless_screen_dpi(312.0f, true);  // a 4.7-inch phone
  frame();
  for (const char* name : {"Accelerator", "BrakeButton", "LeftTurn", "RightTurn", "CameraButton"}) {
    const engine::ScreenImage& im = image(name);
    // Counts just the part a finger can reach: the left arrow and the camera button may hang over
    // the edge, so their full width or height would promise too much.
    const float on_screen_w = std::min(im.x + im.width, 720.0f) - std::max(im.x, 0.0f);
    const float on_screen_h = std::min(im.y + im.height, 1280.0f) - std::max(im.y, 0.0f);
    EXPECT_GE(std::min(on_screen_w, on_screen_h), fingertip - 0.01f) << name;
  }
  EXPECT_GE(image("LeftTurn").y, brake_image().y + brake_image().height) << "the arrows keep above the brake";
  EXPECT_GE(image("RightTurn").x, image("LeftTurn").x + image("LeftTurn").width) << "side by side";
}

// Covers the design screen, a wide one and an upright one. The scene is loaded anew for each size,
// so the image references are fetched inside the loop.
TEST_F(Buttons, ArrowsAreSquareAndClearOfTheBrakeOnEveryShape) {
  store->set_int("ControlSystem", 0);
  for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(2400, 1080), glm::ivec2(720, 1280)}) {
    device->set_headless_screen_size(size.x, size.y);
    load();
    frame();
    const engine::ScreenImage& brake = brake_image();
    for (const char* name : {"LeftTurn", "RightTurn"}) {
      const engine::ScreenImage& arrow = image(name);
      EXPECT_FLOAT_EQ(arrow.width, arrow.height) << name << " " << size.x;
      EXPECT_GE(arrow.y, brake.y + brake.height) << name << " " << size.x;
      // Above half the height an arrow would leave the quarters in which the driving touches lie;
      // on the design screen it ends at 126 + 128 = 254, below 384.
      EXPECT_LE(arrow.y + arrow.height, size.y * 0.5f) << name << " stays in the lower half";
    }
  }
}

// ---------------------------------------------------------------------------------------

class CameraButton : public Buttons {
 protected:
  // Stores a click volume that differs from silence and from full, so a click that ignored the
  // preference would show. It is written before any load(), and a test may still replace it.
  void SetUp() override {
    Buttons::SetUp();
    store->set_float("AudioV", 0.5f);
  }
  vehicle::CameraMode mode() { return race().cameraController->camera_mode(); }
  CameraPos& button() { return *object("CameraButton").get<CameraPos>(); }
  engine::ScreenImage& lamp() { return image("CameraButton"); }
};

// Where the finger ends decides, not where it began: it lands outside, slides in and switches on
// the lift. Landing outside or sliding in changes neither the lamp nor the mode.
TEST_F(CameraButton, EndedInTheCornerSwitchesAndClicks) {
  load();
  const auto before = mode();
  input->touch_down(1, {700.0f, 700.0f});  // outside the corner
  frame();
  EXPECT_EQ(lamp().color, button().up);
  input->touch_move(1, kCameraPoint);
  frame();
  EXPECT_EQ(mode(), before);  // moving in changes nothing
  input->touch_up(1);
  frame();
  // The modes form a ring, and the modulo takes the last one back to the first.
  EXPECT_EQ(static_cast<int>(mode()), (static_cast<int>(before) + 1) % vehicle::CameraController::mode_count);
  EXPECT_TRUE(button().DAudio->is_playing());
  EXPECT_FLOAT_EQ(button().DAudio->volume, 0.5f);
  EXPECT_EQ(lamp().color, button().up);
}

// The reverse path: landing in the corner lights the lamp, and a lift elsewhere neither switches
// the mode nor puts the lamp out.
TEST_F(CameraButton, EndedOutsideStaysLitAndDoesNotSwitch) {
  load();
  const auto before = mode();
  input->touch_down(1, kCameraPoint);
  frame();
  EXPECT_EQ(lamp().color, glm::vec4(1.0f));
  input->touch_move(1, {700.0f, 700.0f});
  frame();
  input->touch_up(1);
  frames(3);
  EXPECT_EQ(mode(), before);
  EXPECT_EQ(lamp().color, glm::vec4(1.0f));
  EXPECT_FALSE(button().DAudio->is_playing());
}

// The third tap comes right after the pause begins, so taps 3 to 6 run with the race stopped. The
// mode is compared after each tap, so a tap that counted twice or was lost is caught at once.
TEST_F(CameraButton, EachTapOneModeAlsoWhilePaused) {
  load();
  const int first = static_cast<int>(mode());
  for (int tap = 1; tap <= 6; ++tap) {
    if (tap == 3) race().PausedMe();
    input->tap(1, kCameraPoint);
    frames(3);
    EXPECT_EQ(static_cast<int>(mode()), (first + tap) % vehicle::CameraController::mode_count)
        << tap;
  }
  EXPECT_TRUE(race().paused);
}

// The switch must not depend on the click being audible.
TEST_F(CameraButton, SilentClickStillSwitches) {
  store->set_float("AudioV", 0.0f);
  load();
  const auto before = mode();
  input->tap(1, kCameraPoint);
  frames(3);
  EXPECT_NE(mode(), before);
  EXPECT_FLOAT_EQ(button().DAudio->volume, 0.0f);
}

// ---------------------------------------------------------------------------------------

class TiltRoll : public Buttons {
 protected:
  // The camera's roll about its own forward axis, degrees, -180..180.
  float roll() {
    engine::GameObject* camera = nullptr;
    // The rig may have several children; the tilting camera is the one that carries
    // CameraRotation.
    for (engine::Transform* child : race().camera_rig()->transform().children())
      if (child->object().get<CameraRotation>()) camera = &child->object();
    if (!camera) throw std::runtime_error("no tilting camera");
    // The local rotation leaves out any lean of the rig or the car, so what remains is the
    // camera's own roll.
    const glm::quat q = camera->transform().local_rotation;
    const glm::vec3 up = q * glm::vec3(0, 1, 0);
    // A turn by a about z takes up to (-sin a, cos a), so this gives a back with its sign: at 18
    // degrees up is about (-0.31, 0.95) and atan2(0.31, 0.95) is 18.
    return glm::degrees(std::atan2(-up.x, up.y));
  }
};

// A tilt of 0.5 to the right settles at -18 degrees, the opposite tilt at +18. The roll eases
// there, hence the three seconds before each reading.
TEST_F(TiltRoll, LeansAgainstTheTiltAndStandsStillWhilePaused) {
  load();
  frames(5);
  EXPECT_NEAR(roll(), 0.0f, 0.5f);
  input->set_acceleration({0.5f, 0.0f, -1.0f});
  run_for(3.0);
  EXPECT_NEAR(roll(), -18.0f, 1.5f);
  race().PausedMe();
  const float held = roll();
  // Tilts the other way during the pause. The roll must hold exactly, and follow the new tilt only
  // after the second PausedMe().
  input->set_acceleration({-0.5f, 0.0f, -1.0f});
  run_for(1.0);
  EXPECT_FLOAT_EQ(roll(), held);
  race().PausedMe();
  run_for(3.0);
  EXPECT_NEAR(roll(), 18.0f, 1.5f);
}

// The keys feed the same acceleration value as a real tilt, here above 0.9, so the camera cannot
// judge by that value alone. The last part shows that a real tilt still banks after the keys were
// used.
TEST_F(TiltRoll, StaysLevelWhenTheKeysOrTheStickSteer) {
  load();
  frames(5);
  input->key_down(engine::Key::right);
  run_for(2.0);
  EXPECT_GT(input->acceleration().x, 0.9f) << "the keys turn the simulated device";
  EXPECT_NEAR(roll(), 0.0f, 0.5f) << "the horizon stays level";
  input->key_up(engine::Key::right);
  run_for(1.0);
  input->set_acceleration({0.5f, 0.0f, -1.0f});  // a real tilt banks again
  run_for(3.0);
  EXPECT_NEAR(roll(), -18.0f, 1.5f);
}

// A phone's page hidden, its screen turned off, a window minimised: the race pauses, once,
// and stays paused for the player to continue when they come back.
TEST_F(Pedals, GoingToTheBackgroundPausesTheRaceUntilThePlayerContinues) {
  input->touch_down(3, kAcceleratorPoint);
  run_for(1.0);
  ASSERT_FALSE(race().paused);
  e->notify_app_pause(true);
  frames(1);
  EXPECT_TRUE(race().paused);
  EXPECT_EQ(e->clock.time_rate(), 0.0f);
  // PausedMe() toggles, so passing each notice straight to it would let the second one start the
  // race again.
  e->notify_app_pause(true);  // hidden and minimised both say so: still one pause
  frames(1);
  EXPECT_TRUE(race().paused);
  // Exact equality is right here: with a time rate of 0 the scene clock gains nothing, although
  // run_for() still runs a second's worth of frames.
  const float clock = e->clock.scene_time();
  e->notify_app_pause(false);
  run_for(1.0);
  EXPECT_TRUE(race().paused) << "coming back does not drive on by itself";
  EXPECT_EQ(e->clock.scene_time(), clock);
}


}  // namespace
}  // namespace quendal::testing
