// The keyboard and gamepad focus through the real frame: where it starts, how the keys,
// the d-pad and the stick move it, what presses it, the Back and pause keys, sliders,
// scroll views and windows.
#include <SDL.h>

#include <map>
#include <string>

#include "tests/gui/gui_fixture.h"

using namespace engine;
using namespace gui_testing;

namespace {

class FocusTest : public GuiFixture {
 protected:
  // The press and the release fall in separate frames, so the GUI sees both edges. The focus is
  // then read after at least one frame with the key up.
  void key(Key k, int frames_after = 1) {
    input.key_down(k);
    frame();
    input.key_up(k);
    frame(frames_after);
  }
  std::string focused() const {
    const FocusEntry* e = gui.focus().focused_entry();
    return e ? e->text : std::string("(none)");
  }
  // Sends both axes each time, so stick(0, 0) centres the stick whatever came before. SDL's y axis
  // is negative upwards: -0.9 is sent as -29490.
  void stick(float x, float y) {
    for (auto [axis, v] : {std::pair{SDL_CONTROLLER_AXIS_LEFTX, x}, std::pair{SDL_CONTROLLER_AXIS_LEFTY, y}}) {
      SDL_Event e{};
      e.type = SDL_CONTROLLERAXISMOTION;
      e.caxis.axis = static_cast<Uint8>(axis);
      e.caxis.value = static_cast<Sint16>(v * 32767.0f);
      input.handle_event(e);
    }
  }
  // A 2 x 2 grid and, below it, a wide button that is the default.
  void grid(std::map<std::string, int>& clicks) {
    // The script keeps a reference to clicks, so the map must outlive the frames. An entry appears
    // only when its button is clicked, which lets tests use empty() and size() to show that
    // nothing else was pressed.
    on_gui([&](Gui& g) {
      for (auto [name, r] : {std::pair{"TL", Rect{100, 100, 200, 80}}, std::pair{"TR", Rect{600, 100, 200, 80}},
                             std::pair{"BL", Rect{100, 300, 200, 80}}, std::pair{"BR", Rect{600, 300, 200, 80}}})
        if (g.button(r, name)) ++clicks[name];
      // g.next applies to the one control drawn after it, here Play.
      g.next.default_focus = true;
      if (g.button({300, 500, 400, 100}, "Play")) ++clicks["Play"];
    });
  }
};

TEST_F(FocusTest, StartsOnTheDefaultAndTabsInDrawingOrder) {
  std::map<std::string, int> clicks;
  grid(clicks);
  frame();
  EXPECT_EQ(focused(), "Play");
  key(Key::tab);
  EXPECT_EQ(focused(), "TL") << "Tab wraps from the last control to the first";
  key(Key::tab);
  EXPECT_EQ(focused(), "TR");
  // Shift is held outside key() so that it covers both the frame where Tab goes down and the one
  // where it comes up.
  input.key_down(Key::left_shift);
  key(Key::tab);
  input.key_up(Key::left_shift);
  frame();
  EXPECT_EQ(focused(), "TL") << "Shift+Tab goes back";
  EXPECT_TRUE(clicks.empty()) << "moving the focus presses nothing";
}

// keys and expected run in parallel and need equal lengths. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct MoveCase {
  const char* name;
  std::vector<Key> keys;
  std::vector<std::string> expected;  // the focus after each key
};

class FocusMoves : public FocusTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(FocusMoves, FollowWhereTheControlsAre) {
  std::map<std::string, int> clicks;
  grid(clicks);
  frame();
  const MoveCase& c = GetParam();
  for (size_t i = 0; i < c.keys.size(); ++i) {
    key(c.keys[i]);
    EXPECT_EQ(focused(), c.expected[i]) << "after key " << i;
  }
  EXPECT_TRUE(clicks.empty());
}

// Play spans x 300 to 700, so it overlaps BR (600 to 800) by 100 pixels and only touches BL (100
// to 300): Up from Play expects BR. The second Right in "arrows" has nothing further right and
// must leave the focus on BR.
INSTANTIATE_TEST_SUITE_P(
    Keys, FocusMoves,
    testing::Values(
        MoveCase{"arrows", {Key::up, Key::up, Key::left, Key::down, Key::right, Key::right, Key::down},
                 {"BR", "TR", "TL", "BL", "BR", "BR", "Play"}},
        MoveCase{"dpad",
                 {Key::gamepad_dpad_up, Key::gamepad_dpad_left, Key::gamepad_dpad_up, Key::gamepad_dpad_down},
                 {"BR", "BL", "TL", "BL"}}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(FocusTest, LeftStickMovesOncePerPushAndRepeatsWhileHeld) {
  std::map<std::string, int> clicks;
  grid(clicks);
  frame();
  stick(0.0f, -0.9f);  // pushed away from the player: up
  frame();
  EXPECT_EQ(focused(), "BR");
  // Six frames held in all, a tenth of a second, must not repeat; the 40 after them bring the hold
  // to about 0.77 s, which must. TR is in the top row, so further repeats would not show.
  frame(5);
  EXPECT_EQ(focused(), "BR") << "a short hold moves once";
  frame(40);
  EXPECT_EQ(focused(), "TR") << "a long hold repeats";
  // A centred frame ends the upward push, so the push to the left counts as a new one.
  stick(0.0f, 0.0f);
  frame();
  stick(-0.9f, 0.0f);
  frame();
  EXPECT_EQ(focused(), "TL");
}

TEST_F(FocusTest, ReturnSpaceAndGamepadAPressTheFocusedControl) {
  std::map<std::string, int> clicks;
  grid(clicks);
  frame();
  for (Key k : {Key::enter, Key::space, Key::gamepad_a}) key(k);
  EXPECT_EQ(clicks["Play"], 3);
  // Reading clicks["Play"] would itself create that entry, so a size of 1 means that no other
  // button was clicked.
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(FocusTest, BackAndPauseKeysClickTheirMarkedButtonsWhereverTheFocusIs) {
  int back = 0, pause = 0, play = 0;
  on_gui([&](Gui& g) {
    g.next.default_focus = true;
    play += g.button({100, 100, 200, 80}, "Play") ? 1 : 0;
    g.next.back = true;
    back += g.button({600, 100, 200, 80}, "Back") ? 1 : 0;
    g.next.pause = true;
    // Keeps the pause button out of the focus order, while the pause keys must still click it
    // through its mark.
    g.next.focusable = false;
    pause += g.button({0, 0, 80, 60}, "II") ? 1 : 0;
  });
  frame();
  key(Key::escape);
  key(Key::gamepad_b);
  EXPECT_EQ(back, 2);
  key(Key::p);
  key(Key::gamepad_start);
  EXPECT_EQ(pause, 2);
  EXPECT_EQ(play, 0);
  EXPECT_EQ(focused(), "Play") << "a pointer-only button never takes the focus";
}

TEST_F(FocusTest, StartPressesTheFocusWhereNoButtonIsThePause) {
  std::map<std::string, int> clicks;
  grid(clicks);
  frame();
  key(Key::gamepad_start);
  EXPECT_EQ(clicks["Play"], 1);
  key(Key::escape);
  EXPECT_EQ(clicks.size(), 1u) << "no Back marked: Escape does nothing";
}

TEST_F(FocusTest, LeftAndRightMoveAFocusedSliderUpAndDownLeaveIt) {
  float value = 0.5f;
  int below = 0;
  on_gui([&](Gui& g) {
    g.next.default_focus = true;
    value = g.horizontal_slider({100, 100, 600, 60}, value, 0.0f, 1.0f);
    below += g.button({100, 300, 200, 80}, "Back") ? 1 : 0;
  });
  frame();
  key(Key::right);
  // Each key press moves the slider by 0.05 here, so two take it from 0.5 to 0.6.
  key(Key::right);
  EXPECT_NEAR(value, 0.6f, 1e-5);
  key(Key::left);
  EXPECT_NEAR(value, 0.55f, 1e-5);
  // Fifteen steps from 0.55 would reach 1.3; the slider has to stop at 1.
  for (int i = 0; i < 15; ++i) key(Key::right);
  EXPECT_FLOAT_EQ(value, 1.0f) << "kept in its range";
  key(Key::down);
  EXPECT_EQ(focused(), "Back");
  // With the focus on the button, Right must no longer reach the slider.
  key(Key::right);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(FocusTest, ScrollViewKeepsTheFocusedRowInView) {
  glm::vec2 scroll{0.0f};
  const Rect view{100, 100, 300, 400};
  on_gui([&](Gui& g) {
    // Twenty rows of 100 make the content 2000 high in a view of 400, so four rows show at once.
    scroll = g.begin_scroll_view(view, scroll, {0, 0, 280, 100.0f * 20});
    for (int i = 0; i < 20; ++i) {
      if (i == 0) g.next.default_focus = true;
      g.button({0, 100.0f * i, 280, 100}, "Row " + std::to_string(i));
    }
    g.end_scroll_view();
  });
  frame();
  for (int i = 0; i < 7; ++i) key(Key::down);
  EXPECT_EQ(focused(), "Row 7");
  // Row 7 spans 700..800 in the content; the view shows 400 pixels.
  EXPECT_FLOAT_EQ(scroll.y, 400.0f);
  // Rows 6 to 4 already show at scroll 400, so the view moves only for row 3 (300) and row 2
  // (200), whose top then meets the view's top.
  for (int i = 0; i < 5; ++i) key(Key::up);
  EXPECT_EQ(focused(), "Row 2");
  EXPECT_FLOAT_EQ(scroll.y, 200.0f);
}

TEST_F(FocusTest, AnOpenWindowHoldsTheFocusAndTheBackKey) {
  bool open = false;
  int screen_back = 0, no = 0, yes = 0;
  on_gui([&](Gui& g) {
    g.next.back = true;
    screen_back += g.button({800, 0, 200, 80}, "Back") ? 1 : 0;
    if (open)
      g.window(0, {0, 0, 1024, 768}, [&](int) {
        yes += g.button({100, 500, 300, 80}, "YES") ? 1 : 0;
        g.next.back = true;
        if (g.button({600, 500, 300, 80}, "NO")) {
          ++no;
          open = false;
        }
      }, "");
  });
  frame();
  EXPECT_EQ(focused(), "Back");
  open = true;
  frame(2);
  EXPECT_EQ(focused(), "YES");
  // The window has two controls, so two Tabs go to NO and back to YES. Were the screen's Back in
  // the same cycle, they would end elsewhere.
  key(Key::tab);
  key(Key::tab);
  EXPECT_EQ(focused(), "YES") << "Tab stays inside the window";
  // Both the screen and the window mark a Back button, and the window's has to win. Its click
  // clears open, so the frame of the key's release is drawn without the window.
  key(Key::escape);
  EXPECT_EQ(no, 1);
  EXPECT_EQ(screen_back, 0);
  EXPECT_EQ(focused(), "Back") << "the screen's focus comes back when the window closes";
}

TEST_F(FocusTest, ControlsUnderABoxTakeNothing) {
  int page = 0, box = 0;
  bool covered = false;
  on_gui([&](Gui& g) {
    // Controls drawn while interactive is false still show but must take no pointer, key or focus;
    // it is set back before the box is drawn.
    g.interactive = !covered;
    page += g.button({100, 300, 400, 80}, "Next >>") ? 1 : 0;
    g.interactive = true;
    if (covered) {
      g.next.default_focus = true;
      box += g.button({120, 320, 300, 60}, "Continue") ? 1 : 0;
    }
  });
  frame();
  EXPECT_EQ(focused(), "Next >>");
  covered = true;
  frame(2);
  EXPECT_EQ(focused(), "Continue");
  // The page button spans x 100 to 500 and the box's 120 to 420, so x 450 hits the first alone.
  press({450, 370});  // on the page button, beside the box's
  release();
  key(Key::tab);
  key(Key::enter);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(box, 1);
}

TEST_F(FocusTest, AClickMovesTheFocusThere) {
  std::map<std::string, int> clicks;
  grid(clicks);
  frame();
  press({700, 340});
  release();
  EXPECT_EQ(clicks["BR"], 1);
  EXPECT_EQ(focused(), "BR");
  // From Play, Up would lead to BR, so reaching TR shows that the move started from the clicked
  // button.
  key(Key::up);
  EXPECT_EQ(focused(), "TR");
}

}  // namespace
