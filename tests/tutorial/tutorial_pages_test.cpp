// The instruction pages before the start: their order and texts, what "Skip" does on
// each page, when the clock and the pedal start in game time, and what works meanwhile.
#include <algorithm>

#include "TutorialFixture.h"
#include "shell/ControlBindings.h"
#include "tutorial/TutorialTexts.h"
#include "tutorial/TutorialLevel.h"
#include "tests/gui/languages.h"
#include "tests/gui/text_fit.h"

namespace quendal::testing {
namespace {

namespace text = tutorial_text;

class Pages : public TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    load();
    frames(2);
  }
  const std::string& page_shown() {
    static const std::string none;
    const auto& boxes = tutorial().boxes_shown();
    // The page's own text; the last page's line of what the drive asks for comes before it.
    for (const std::string& b : boxes)
      if (b != engine::text_of("tutorial.gates_rule")) return b;
    return none;
  }
};

TEST_F(Pages, NextTurnsThePagesAThroughFThenCloseStartsTheClockAndPedalInGameTime) {
  struct Step {
    const char* text;
    int count_after_next;
  };
  const Step steps[] = {{text::kPageA, 1}, {text::kPageB, 3}, {text::kPageC, 6}, {text::kPageE, 10}};
  EXPECT_TRUE(tutorial().StartA);
  EXPECT_EQ(clock().GoodTime, "Time:  0:00.00");
  for (const Step& s : steps) {
    EXPECT_EQ(page_shown(), engine::text_of(s.text));
    tap_next();
    EXPECT_EQ(tutorial().StartCount, s.count_after_next) << s.text;
  }
  EXPECT_TRUE(tutorial().StartF);
  EXPECT_EQ(page_shown(), engine::text_of(text::kPageF));
  EXPECT_FALSE(clock().working);

  // "Close": the pages go, the clock starts 0.05 s and the pedal 0.25 s later.
  const float closed_at = e->clock.time();
  tap_next();
  EXPECT_EQ(tutorial().StartCount, 15);
  EXPECT_FALSE(tutorial().StartA || tutorial().StartB || tutorial().StartC || tutorial().StartE ||
               tutorial().StartF);
  ASSERT_TRUE(run_until([this] { return clock().working; }, 1.0));
  const float clock_at = e->clock.time();
  ASSERT_TRUE(run_until([this] { return pedal().working; }, 1.0));
  const float pedal_at = e->clock.time();
  // The tap took three frames: the press came on the first of them.
  EXPECT_NEAR(clock_at - closed_at, 0.05f, 3 * kFrame + 1e-4);
  EXPECT_NEAR(pedal_at - clock_at, 0.2f, kFrame + 1e-4);
  EXPECT_TRUE(tutorial().boxes_shown().empty());
}

struct SkipCase {
  const char* page;
  int nexts_before;   // "Next >>" presses before "Skip"
  // True if clock and pedal already work in the frame of the click, false if the pedal follows
  // about 0.25 s later.
  bool starts_at_once;
};

// Pages already brings the gtest base class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second ::testing::Test base.
class SkipFromPage : public Pages, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipFromPage, EndsThePagesAndStartsTheTutorial) {
  const SkipCase& c = GetParam();
  for (int i = 0; i < c.nexts_before; ++i) tap_next();
  // Taken before the press, so the delay measured below includes the frames of the tap itself.
  const float tapped = e->clock.time();
  const float w = 1024.0f, h = 768.0f;
  // The y is flipped because touch points count up from the bottom edge. On a 1024 x 768 screen
  // this gives x = 0.785 * 1024 = 803.84 and y = 768 - 0.68 * 768 = 245.76; another window size
  // would need other values for w and h.
  input->tap(7, {(0.7f + 0.085f) * w, h - (0.62f + 0.06f) * h});
  // The GUI sees the press in this frame and the release (the click) in the next.
  frames(2);
  // Skip leads to 17 from every page tried, whatever the count was before, which tells it apart
  // from the 15 that Close leaves.
  EXPECT_EQ(tutorial().StartCount, 17);
  EXPECT_FALSE(tutorial().StartA || tutorial().StartB || tutorial().StartC || tutorial().StartE ||
               tutorial().StartF);
  if (c.starts_at_once) {
    EXPECT_TRUE(clock().working);
    EXPECT_TRUE(pedal().working);
  } else {
    EXPECT_FALSE(pedal().working);
    ASSERT_TRUE(run_until([this] { return pedal().working; }, 1.0));
    // The extra frame in the expected value is the one between press and click: the 0.25 s run
    // from the click, but the measurement from before the press.
    EXPECT_NEAR(e->clock.time() - tapped, 0.25f + kFrame, 2 * kFrame + 1e-4);
  }
}

// The number of Next taps is the page's place in the order A, B, C, E. Page B is the one case that
// starts at once. The lambda names the tests PageA, PageB and so on.
INSTANTIATE_TEST_SUITE_P(EveryPageWithSkip, SkipFromPage,
                         ::testing::Values(SkipCase{"A", 0, false}, SkipCase{"B", 1, true},
                                           SkipCase{"C", 2, false}, SkipCase{"E", 3, false}),
                         [](const auto& info) { return std::string("Page") + info.param.page; });

// Four taps reach page F with a count of 10. A tap where the other pages have Skip must leave both
// alone; a Skip that still answered would give 17.
TEST_F(Pages, PageFHasNoSkip) {
  for (int i = 0; i < 4; ++i) tap_next();
  tap_skip();
  EXPECT_TRUE(tutorial().StartF);
  EXPECT_EQ(tutorial().StartCount, 10);
}

// In Arabic "Next >>" and "Skip" change sides (a tap where English has "Skip" turns the
// page), and the car's own controls stay: the pedal in the lower right still drives.
TEST_F(Pages, InArabicNextAndSkipChangeSidesAndThePedalsStay) {
  const gui_testing::SpokenLanguage arabic("ar");
  frames(2);
  const float w = static_cast<float>(device->screen_width());
  auto rect_of = [this](const std::string& text) {
    for (const auto& c : gui->drawn_controls())
      if (c.text == text) return c.rect;
    ADD_FAILURE() << "no button " << text;
    return engine::Rect{};
  };
  const engine::Rect next = rect_of(engine::text_of("tutorial.next")), skip = rect_of(engine::text_of("tutorial.skip"));
  EXPECT_NEAR(next.x, w - 0.62f * w, 1.0f);
  EXPECT_NEAR(skip.x, w - 0.87f * w, 1.0f);
  EXPECT_LT(skip.x_max(), next.x) << "Skip left of Next";
  tap(0.7f, 0.62f, 0.17f, 0.12f);  // where English has "Skip": nothing there now
  EXPECT_TRUE(tutorial().StartA);
  EXPECT_EQ(tutorial().StartCount, 0);
  tap(1.0f - 0.62f, 0.62f, 0.31f, 0.12f);  // "Next >>", mirrored
  EXPECT_TRUE(tutorial().StartB) << "the tap turned the page";
  EXPECT_EQ(tutorial().StartCount, 1);
  tap(1.0f - 0.87f, 0.62f, 0.17f, 0.12f);  // "Skip", mirrored: on page B it starts at once
  ASSERT_FALSE(tutorial().StartB);
  ASSERT_TRUE(run_until([this] { return pedal().working; }, 1.0));
  input->touch_down(3, kAcceleratorPoint);
  frames(90);
  EXPECT_GT(controller().speed(), 1.0f) << "the accelerator is where it is in every language";
  input->touch_up(3);
  frames(2);
}

TEST_F(Pages, WhileThePagesShowTiltSteersButThePedalDoesNothing) {
  input->set_acceleration({0.5f, -0.9f, -0.3f});
  input->touch_down(3, kAcceleratorPoint);
  frames(60);
  EXPECT_FLOAT_EQ(tutorial().GetSteeringInput, 0.0f);
  EXPECT_NEAR(controller().speed(), 0.0f, 0.2f);
  EXPECT_NEAR(controller().inputs().steering, 0.6f, 1e-5f);  // 0.5 x sensitivity 1.2
  EXPECT_EQ(clock().GoodTime, "Time:  0:00.00");
  EXPECT_EQ(tutorial().YourTimeString, "Time:  0:00.00");
  input->touch_up(3);
  frames(2);
}

TEST_F(Pages, PauseDuringThePagesHoldsTheStartUntilContinue) {
  for (int i = 0; i < 4; ++i) tap_next();
  tap_pause();
  ASSERT_TRUE(tutorial().paused);
  EXPECT_EQ(e->clock.time_rate(), 0.0f);
  // The page's buttons lie under the pause box: only the box's own buttons act.
  tap_next();
  EXPECT_TRUE(tutorial().StartF);
  EXPECT_EQ(tutorial().StartCount, 10);
  // Game time stands still at rate 0, so these frames pass without bringing any start closer.
  frames(60);
  EXPECT_FALSE(clock().working);
  EXPECT_FALSE(pedal().working);
  tap_continue_paused();
  EXPECT_FALSE(tutorial().paused);
  tap_next();  // "Close"
  EXPECT_FALSE(tutorial().StartF);
  EXPECT_EQ(tutorial().StartCount, 15);
  // The pedal is the later of the two starts, so once it works the clock must be working as well,
  // with no further wait.
  ASSERT_TRUE(run_until([this] { return pedal().working; }, 1.0));
  EXPECT_TRUE(clock().working);
}

TEST_F(Pages, KeysTurnThePagesAndWhilePausedOnlyTheBoxAnswers) {
  auto press = [this](engine::Key k) {
    input->key_down(k);
    frame();
    input->key_up(k);
    frames(2);
  };
  const engine::FocusEntry* f = gui->focus().focused_entry();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->text, "Next >>") << "the pages start on Next";
  press(engine::Key::enter);
  EXPECT_TRUE(tutorial().StartB);
  press(engine::Key::escape);  // pauses, like "II"
  ASSERT_TRUE(tutorial().paused);
  press(engine::Key::tab);
  press(engine::Key::tab);
  press(engine::Key::tab);
  for (const engine::FocusEntry& c : gui->focus().controls()) {
    if (!c.focusable) continue;
    EXPECT_TRUE(c.text == "Reset" || c.text == "Continue" || c.text == "Restart" || c.text == "Back to Road")
        << c.text;
  }
  press(engine::Key::escape);  // continues
  EXPECT_FALSE(tutorial().paused);
  EXPECT_TRUE(tutorial().StartB) << "no page turned while the box showed";
  press(engine::Key::gamepad_a);
  EXPECT_TRUE(tutorial().StartC);
}

// The last page says what the drive asks for, as the result holds to it: the six gates in
// turn, or 20 s more (the finish counts six; fewer cost the 20-second penalty).
TEST_F(Pages, TheLastPageSaysWhatTheDriveAsksFor) {
  for (int i = 0; i < 4; ++i) tap_next();
  ASSERT_TRUE(tutorial().StartF);
  const auto& boxes = tutorial().boxes_shown();
  const std::string rule = "Pass all six gates the arrow shows, in turn: a gate missed adds 20 s to your time.";
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), rule), boxes.end());
  EXPECT_EQ(tutorial::kCourseCheckpoints, 6) << "the page's six gates are the real course's";
  EXPECT_TRUE(gui_testing::layout_faults(*gui).empty());
}

}  // namespace
}  // namespace quendal::testing

namespace quendal::testing {
namespace {

// On a desktop the strip under each page names the keys the player has: the standard
// ones as the game always had them, and a key moved on the binding page in its place.
TEST_F(Pages, TheKeyStripNamesThePlayersKeys) {
  auto strip = [&] {
    for (const std::string& b : tutorial().boxes_shown())
      if (b.rfind("Keys:", 0) == 0) return b;
    return std::string("(no strip)");
  };
  EXPECT_EQ(strip(), "Keys: Up or W drives, Down or S brakes\nGamepad: right trigger drives, left trigger brakes");
  engine::KeyBindings b = ControlBindings::standard();
  ControlBindings::bind(b, engine::actions::accelerate, 0, engine::Key::i);
  ControlBindings::bind(b, engine::actions::accelerate, 1, engine::Key::unknown);
  ControlBindings::bind(b, engine::actions::brake, 2, engine::Key::gamepad_left_shoulder);
  input->set_bindings(b);
  frames(2);
  EXPECT_EQ(strip(), "Keys: I drives, Down or S brakes\nGamepad: right trigger drives, LB brakes");
  tap_next();
  tap_next();  // page C, the menus' keys
  EXPECT_EQ(strip(), "Keys: arrows and Return or Space, Esc goes back\nGamepad: d-pad, A and B");
}

}  // namespace
}  // namespace quendal::testing
