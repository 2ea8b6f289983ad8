// The layout check every screen's fit test uses: it finds a text under a button drawn
// after it, two texts over each other, a text or a focus ring cut by the screen's edge and
// a control mostly off the screen, two controls over each other (buttons or the pressable
// screen pictures: pedals, arrows), a picture partly under a window and a text over a
// picture, and it leaves alone what a player sees as right (a button's own caption, a
// text hidden under a window, a row scrolled out of its view, a picture wholly under a
// window); and it finds a control too small to tap.
#include <string>
#include <vector>

#include "engine/gui/gui_painter.h"
#include "engine/overlay/screen_text.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/text_fit.h"

namespace gui_testing {
namespace {

using engine::Rect;

class LayoutCheck : public GuiFixture {
 protected:
  // Set before a test draws its first frame. The rectangles in the cases count on 800 by 600: a
  // button at y = 560 with height 100 has 60 of its pixels below the screen.
  LayoutCheck() { gui.set_screen_size(800, 600); }
  // Installs the callback, runs it for two frames and checks what the GUI recorded while drawing.
  // The record is of one pass, so the two frames do not make a text overlap itself.
  std::vector<std::string> faults_of(std::function<void(engine::Gui&)> draw) {
    on_gui(std::move(draw));
    frame(2);
    return layout_faults(gui);
  }
};

TEST_F(LayoutCheck, FindsWhatAPlayerWouldSeeAsWrong) {
  struct Case {
    const char* what;
    std::function<void(engine::Gui&)> draw;
    // Matched as a substring, so a case can name just the kind of fault, or the control and its
    // rectangle too.
    const char* fault;  // a part of the fault's line
  } cases[] = {
      {"a box text under a button drawn after it",
       [](engine::Gui& g) {
         g.box({100, 100, 400, 200}, "Game Over\n\nNo Lives Left..");
         // Covers y 150 to 250, the middle of the box, where part of its text is.
         g.button({100, 150, 400, 100}, "Continue");
       },
       "lies under the control \"Continue\""},
      {"two labels over each other",
       [](engine::Gui& g) {
         g.label({100, 100, 300, 60}, "Level 10");
         g.label({150, 100, 300, 60}, "Level 10");
       },
       "overlap"},
      {"a label over a button's caption",
       [](engine::Gui& g) {
         g.button({100, 100, 300, 60}, "Level 10");
         // Lies wholly within the button, so it is the two texts that must be compared and not the
         // label with a bare rectangle.
         g.label({230, 115, 100, 30}, "new");
       },
       "overlap"},
      {"a text cut by the top of the screen",
       [](engine::Gui& g) { g.label({100, -40, 300, 60}, "QUENDAL"); },
       "cut by the edge of the screen"},
      {"a button too small to take hold of",
       [](engine::Gui& g) { g.button({100, 100, 300, 15}, "Next"); },
       "too small to tap"},
      {"a button mostly below the screen",
       [](engine::Gui& g) { g.button({100, 560, 300, 100}, "Back"); },
       "stands off the screen"},
      {"two buttons over each other",
       [](engine::Gui& g) {
         g.button({100, 100, 300, 60}, "Reset");
         // Starts at x = 350 while the first button ends at 400, so 50 pixels belong to both.
         g.button({350, 100, 300, 60}, "Continue");
       },
       "the controls \"Reset\""},
      {"a pedal picture under a button",
       [](engine::Gui& g) {
         g.record_screen_picture({100, 300, 100, 160}, "Accelerator");
         // Shares x 150 to 200 and y 300 to 330 with the picture. Pictures recorded this way count
         // as controls in the same comparison as buttons.
         g.button({150, 250, 300, 80}, "Continue");
       },
       "the controls \"Accelerator\""},
      {"an arrow picture partly under a window",
       [](engine::Gui& g) {
         // The window starts at x = 150 and ends at y = 400, so it covers one corner of the
         // picture and leaves the rest in view. The fault gives the rectangle as its corners: 100
         // + 128 = 228 and 350 + 128 = 478.
         g.record_screen_picture({100, 350, 128, 128}, "RightTurn");
         g.window(0, {150, 100, 500, 300}, [](int) {}, "Paused");
       },
       "\"RightTurn\" 100,350..228,478 lies partly under"},
      {"a label over a picture",
       [](engine::Gui& g) {
         g.record_screen_picture({100, 300, 100, 160}, "BrakeButton");
         g.label({120, 350, 200, 60}, "0 mph");
       },
       "lies under the control \"BrakeButton\""},
      {"a picture too small to press",
       [](engine::Gui& g) { g.record_screen_picture({700, 20, 12, 12}, "CameraButton"); },
       "\"CameraButton\" 700,20..712,32 is too small to tap"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found = faults_of(c.draw);
    bool seen = false;
    // One matching fault is enough; a case may raise others besides.
    for (const std::string& f : found) seen = seen || f.find(c.fault) != std::string::npos;
    // Collected for the failure message: each text with the area it was drawn in and its box.
    std::string drawn;
    for (const auto& t : gui.drawn_texts())
      drawn += " \"" + t.text + "\" " + detail::describe(t.drawn) + " in " + detail::describe(t.box);
    EXPECT_TRUE(seen) << c.what << ": wanted \"" << c.fault << "\", found " << found.size() << " faults; drawn:" << drawn;
  }
}

// The counterpart of the test above: here a single fault of any kind fails the case. The tab over
// the top edge has 20 of its 100 pixels off the screen, which is still accepted.
TEST_F(LayoutCheck, LeavesAloneWhatIsRight) {
  struct Case {
    const char* what;
    std::function<void(engine::Gui&)> draw;
  } cases[] = {
      {"a box whose text keeps above its buttons",
       [](engine::Gui& g) {
         // The last rectangle keeps the text within y 100 to 250, and the buttons start at 260.
         // The box itself does reach under them, which is no fault.
         g.box({100, 100, 400, 300}, "GAME PAUSED..", Rect{100, 100, 400, 150});
         g.button({120, 260, 160, 60}, "Reset");
         g.button({320, 260, 160, 60}, "Continue");
       }},
      {"a label beside a row's caption",
       [](engine::Gui& g) {
         g.button({100, 100, 400, 60}, "Level 10", Rect{100, 100, 230, 60}, "Button");
         // Lies on the button but starts at x = 330, exactly where the caption's own rectangle
         // ends, so the two texts touch without overlapping.
         g.label({330, 100, 170, 60}, "new");
       }},
      {"texts under an opaque window",
       [](engine::Gui& g) {
         g.label({200, 200, 300, 60}, "Level 3");
         g.window(
             0, {100, 100, 600, 400}, [](int) {}, "Do you like the game?");
       }},
      {"rows scrolled out of their view, under the button below it",
       [](engine::Gui& g) {
         // Scrolled by 600, the view shows Level 11 to Level 15. Level 16 would stand at y 300 to
         // 360 and Level 17 at 360 to 420, both under the button below, so the case fails if
         // clipping is ignored.
         g.begin_scroll_view({0, 0, 400, 300}, {0, 600}, {0, 0, 380, 1200});
         for (int i = 0; i < 20; ++i) g.button({0, i * 60.0f, 380, 60}, "Level " + std::to_string(i + 1));
         g.end_scroll_view();
         g.button({0, 310, 400, 80}, "Continue >>");
       }},
      {"a tab that hangs a little over the top edge",
       [](engine::Gui& g) { g.button({600, -20, 200, 100}, "Back"); }},
      {"buttons edge to edge",
       [](engine::Gui& g) {
         g.button({100, 100, 300, 60}, "Reset");
         // The first button ends at x = 400 where this one starts; a shared edge is not an
         // overlap.
         g.button({400, 100, 300, 60}, "Continue");
       }},
      {"a picture wholly under a window",
       [](engine::Gui& g) {
         g.record_screen_picture({200, 200, 100, 100}, "RightTurn");
         g.window(0, {150, 100, 500, 300}, [](int) {}, "Paused");
       }},
      {"pictures in the corners beside a box",
       [](engine::Gui& g) {
         g.record_screen_picture({8, 432, 100, 160}, "BrakeButton");
         g.record_screen_picture({692, 432, 100, 160}, "Accelerator");
         // Shares y 432 to 450 with both pictures but keeps 12 pixels away from each of them
         // sideways.
         g.box({120, 150, 560, 300}, "GAME PAUSED..");
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found = faults_of(c.draw);
    EXPECT_TRUE(found.empty()) << c.what << ": " << (found.empty() ? "" : found.front());
  }
}

TEST_F(LayoutCheck, ATextTooBigForItsBoxTakesTheLargestSizeThatFits) {
  struct Case {
    const char* text;
    bool wrap;
    Rect box;
  } cases[] = {
      {"Share and Continue", false, {0, 0, 300, 200}},                       // the width decides
      {"Game Over\n\nNo Lives Left..", false, {0, 0, 700, 120}},           // the height decides
      {"You can change graphics quality and steering", true, {0, 0, 260, 150}},  // fewer lines
  };
  for (const Case& c : cases) {
    const engine::GuiStyle* label = gui.skin().find("Label");
    // The skin may have no "Label" style, in which case a default one is used.
    engine::GuiStyle big = label ? *label : engine::GuiStyle{};
    big.font_size = 200;
    big.word_wrap = c.wrap;
    // Without padding the text has the whole box, so measuring against the box's full size is
    // right.
    big.padding = {};
    on_gui([&](engine::Gui& g) { g.label(c.box, c.text, big); });
    frame(2);
    // Must hold before the first text is read, and shows that two frames leave one record.
    ASSERT_EQ(gui.drawn_texts().size(), 1u) << c.text;
    const int size = static_cast<int>(gui.drawn_texts()[0].font_size);
    EXPECT_LT(size, 200) << c.text;
    // Measures the text as the painter does. The width is passed just for wrapped text, where it
    // sets the line breaks; 0 means no wrapping. Half a pixel is allowed for rounding.
    auto fits = [&](int s) {
      glm::vec2 m = engine::paint::measure(gui.fonts().get(gui.skin().family_of(big), s), c.text,
                                           c.wrap ? c.box.width : 0.0f);
      return m.x <= c.box.width + 0.5f && m.y <= c.box.height + 0.5f;
    };
    EXPECT_TRUE(fits(size)) << c.text << " at " << size;
    // Fitting alone would also be true of a far too small size; that the next whole size fails
    // makes this the largest.
    EXPECT_FALSE(fits(size + 1)) << c.text << ": " << size + 1 << " fits too";
  }
}

TEST_F(LayoutCheck, SeesScreenTextsUnderTheWidgets) {
  auto& title = engine.world.create("Title").add<engine::ScreenText>();
  title.text = "QUENDAL";
  title.font_size = 80;
  title.anchor = engine::TextAnchor::middle_center;
  title.pixel_offset = {400, 500};  // 100 px from the top
  // The button covers y 80 to 140 and is centred on x = 400 like the title, so it lies right over
  // it although the title is drawn by the overlay and not by a GUI call.
  std::vector<std::string> found = faults_of([](engine::Gui& g) { g.button({200, 80, 400, 60}, "Start Game"); });
  bool seen = false;
  for (const std::string& f : found)
    seen = seen || (f.find("\"QUENDAL\"") == 0 && f.find("lies under the control \"Start Game\"") != std::string::npos);
  EXPECT_TRUE(seen) << found.size() << " faults";
}

TEST_F(LayoutCheck, TheFocusRingOfAControlOverTheEdgeStaysOnTheScreen) {
  on_gui([](engine::Gui& g) {
    // Applies to the control called next, so it must come directly before the button.
    g.next.default_focus = true;
    g.button({600, -20, 200, 100}, "Back");
  });
  frame(3);
  const Rect& ring = gui.focus_ring();
  ASSERT_GT(ring.width, 0.0f) << "the default control shows its ring";
  // The button starts at y = -20 and ends at x = 800, so a ring drawn around its full rectangle
  // would be cut at the top. It has to be held within the screen, which also keeps the check below
  // free of faults.
  EXPECT_GE(ring.y, 0.0f);
  EXPECT_LE(ring.x_max(), 800.0f);
  EXPECT_TRUE(layout_faults(gui).empty());
}

}  // namespace
}  // namespace gui_testing
