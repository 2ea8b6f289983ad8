// Widgets driven by injected touches through the real frame: when buttons click, how
// sliders and scroll views follow a drag, windows above the rest, and text sizes that
// follow the style from pass to pass.
#include "tests/gui/gui_fixture.h"

#include "engine/input/input_settings.h"
#include "engine/overlay/screen_text.h"

using namespace engine;
using namespace gui_testing;

namespace {

// Covers x from 100 up to 300 and y from 100 up to 180, in GUI coordinates with the origin at the
// top left. The far edge does not belong to it, which is why a press at x = 300 counts as outside.
const Rect kButton{100, 100, 200, 80};
constexpr glm::vec2 kInside{200, 140};
constexpr glm::vec2 kOutside{500, 500};

struct ClickCase {
  const char* name;
  // Must hold at least one point, because the test takes front() without a check. A single point
  // means press and release in the same place.
  std::vector<glm::vec2> path;  // press at the first point, move through the rest, release
  bool cancel;
  int clicks;
};

class ButtonClick : public GuiFixture, public testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClick, ClicksOnlyWhenPressedAndReleasedOverIt) {
  int clicks = 0;
  // The script runs once in every frame and holds its locals by reference, so the count adds up
  // over the whole gesture and the locals must outlive the last frame.
  on_gui([&](Gui& g) { clicks += g.button(kButton, "Go") ? 1 : 0; });
  const ClickCase& c = GetParam();
  press(c.path.front());
  EXPECT_EQ(clicks, 0) << "a press alone does not click";
  for (size_t i = 1; i < c.path.size(); ++i) drag(c.path[i]);
  if (c.cancel) {
    // A cancel ends the touch without a release. Unlike press() and release(), the input call runs
    // no frame, so one follows by hand.
    input.touch_cancel(1);
    frame();
  } else {
    release();
  }
  // Spare frames after the gesture would reveal a click that comes late or is reported twice.
  frame(3);
  EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ButtonClick,
    testing::Values(ClickCase{"on_to_on", {kInside}, false, 1},
                    ClickCase{"on_moving_within", {kInside, {120, 110}, {290, 170}}, false, 1},
                    ClickCase{"on_to_off", {kInside, kOutside}, false, 0},
                    ClickCase{"off_to_on", {kOutside, kInside}, false, 0},
                    ClickCase{"out_and_back", {kInside, kOutside, kInside}, false, 1},
                    ClickCase{"on_then_canceled", {kInside}, true, 0},
                    ClickCase{"right_edge_is_outside", {{300, 140}}, false, 0}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(GuiFixture, FirstButtonCalledTakesAPressOnOverlappingButtons) {
  int first = 0, second = 0;
  on_gui([&](Gui& g) {
    first += g.button(kButton, "A") ? 1 : 0;
    second += g.button(kButton.translated({50, 0}), "B") ? 1 : 0;
  });
  // The point is (260, 140). The first button ends at x = 300 and the second spans 150 to 350, so
  // both contain it and only the order of the calls decides.
  press(kInside + glm::vec2(60, 0));
  release();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(GuiFixture, PedalAndCameraStandInsNeverPressAButton) {
  // Buttons under every point the keyboard and gamepad hold or tap.
  int clicks = 0;
  // Four buttons of 512 x 384 tile the area from (0, 0) to (1024, 768), so a pointer made up for a
  // key would land on one of them wherever it fell in that area.
  on_gui([&](Gui& g) {
    for (float x : {0.0f, 512.0f})
      for (float y : {0.0f, 384.0f}) clicks += g.button({x, y, 512, 384}, "Under") ? 1 : 0;
  });
  for (Key k : {Key::up, Key::down, Key::w, Key::s, Key::c, Key::gamepad_x, Key::gamepad_left_trigger,
                Key::gamepad_right_trigger}) {
    // Three frames held and three released let a button see a full press and release, if the key
    // produced one.
    input.key_down(k);
    frame(3);
    input.key_up(k);
    frame(3);
  }
  EXPECT_EQ(clicks, 0);
}

TEST_F(GuiFixture, EveryFingerTapsOnItsOwn) {
  // "II" tapped while another finger goes down in the same frame, and a tap that outlives
  // a newer finger's press: neither is lost.
  int pause = 0, other = 0;
  Rect other_rect{600, 100, 200, 80};
  on_gui([&](Gui& g) {
    pause += g.button(kButton, "II") ? 1 : 0;
    other += g.button(other_rect, "B") ? 1 : 0;
  });
  // The touches go in directly because press() runs a frame each time, and here both fingers must
  // land in the same frame.
  input.touch_down(1, touch_point(kInside));
  input.touch_down(2, touch_point({700, 140}));
  frame();
  release(1);
  EXPECT_EQ(pause, 1);
  release(2);
  EXPECT_EQ(other, 1);

  // Now the presses fall in separate frames. Finger 3 is released while the newer finger 4 is
  // still down, and both taps must count.
  press(kInside, 3);
  press({700, 140}, 4);
  release(3);
  release(4);
  EXPECT_EQ(pause, 2);
  EXPECT_EQ(other, 2);
}

TEST_F(GuiFixture, MouseIsAPointerToo) {
  int clicks = 0;
  on_gui([&](Gui& g) { clicks += g.button(kButton, "Go") ? 1 : 0; });
  // The mouse goes through the same touch calls under a reserved finger number, so the helpers
  // work for it unchanged.
  press(kInside, mouse_finger);
  release(mouse_finger);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuiFixture, SliderFollowsADragOfItsThumb) {
  // Thumb 40 wide on a 440-wide track: 400 pixels of travel for 0..1.
  GuiStyle track, thumb;
  thumb.fixed_width = 40;
  thumb.hover = thumb.active = thumb.normal;
  Rect rect{100, 300, 440, 40};
  float value = 0.0f;
  // The slider keeps no value for the caller: the result is stored and passed back in the next
  // pass, which is how a drag carries on from frame to frame.
  on_gui([&](Gui& g) { value = g.horizontal_slider(rect, value, 0.0f, 1.0f, track, thumb); });
  frame();
  EXPECT_EQ(value, 0.0f) << "untouched, the value stays";
  press({110, 320});  // on the thumb, 10 px into it
  EXPECT_FLOAT_EQ(value, 0.0f) << "grabbing the thumb does not move it";
  // 100 pixels from the grab point out of 400 of travel gives 0.25.
  drag({210, 320});
  EXPECT_NEAR(value, 0.25f, 1e-4);
  drag({900, 320});
  EXPECT_FLOAT_EQ(value, 1.0f) << "held within the track";
  // After the overshoot to 900 the value is again measured from the grab point: 310 - 110 = 200
  // pixels, or 0.5. Counting back from the clamped end would give a lower value.
  drag({310, 320});
  release();
  EXPECT_NEAR(value, 0.5f, 1e-4);
  drag({150, 320});  // moving without a press changes nothing
  EXPECT_NEAR(value, 0.5f, 1e-4);
}

TEST_F(GuiFixture, SliderJumpsToAPressOnItsTrackAndKeepsItsRange) {
  GuiStyle track, thumb;
  thumb.fixed_width = 40;
  Rect rect{100, 300, 440, 40};
  float value = 0.1f;
  on_gui([&](Gui& g) { value = g.horizontal_slider(rect, value, 0.1f, 3.0f, track, thumb); });
  // The thumb's left edge lands at 400, which is 300 / 400 = 0.75 of the range of 2.9, so the
  // value is 0.1 + 2.175 = 2.275.
  press({420, 320});  // the thumb's middle goes to x = 420: 300 of 400 pixels
  EXPECT_NEAR(value, 0.1f + 0.75f * 2.9f, 1e-4);
  release();
  // Centring the thumb here would put its left edge at 90, before the track's start at 100, so it
  // is held there and the value is the minimum.
  press({110, 320});  // near the left end: the thumb stops at the track's start
  EXPECT_FLOAT_EQ(value, 0.1f);
  release();
}

TEST_F(GuiFixture, ScrollViewReturnsTheDraggedPositionWithinItsContent) {
  Rect view{100, 100, 300, 400};
  Rect content{0, 0, 280, 1000};
  glm::vec2 scroll{0, 0};
  on_gui([&](Gui& g) {
    scroll = g.begin_scroll_view(view, scroll, content);
    g.end_scroll_view();
  });
  press({200, 400});
  // Five steps of 20 pixels up make 100 of scroll. The content is narrower than the view, so x has
  // nowhere to go.
  for (int i = 1; i <= 5; ++i) drag({200, 400.0f - 20.0f * i});
  EXPECT_FLOAT_EQ(scroll.y, 100.0f) << "the content follows the finger up";
  EXPECT_FLOAT_EQ(scroll.x, 0.0f);
  // The finger goes down from 300 to 420, 20 pixels more than the 100 there are to undo, so the
  // position has to stop at 0.
  for (int i = 1; i <= 3; ++i) drag({200, 300.0f + 40.0f * i});
  EXPECT_FLOAT_EQ(scroll.y, 0.0f) << "and stops at the top";
  // Far past the end in one step: the limit is 1000 - 400 = 600.
  drag({200, -2000});
  release();
  EXPECT_FLOAT_EQ(scroll.y, 600.0f) << "the bottom: content height less the view's";
}

TEST_F(GuiFixture, ScrollViewPlacesAndClipsItsContent) {
  Rect view{100, 100, 300, 400};
  glm::vec2 scroll{0, 150};
  int clicks = 0;
  on_gui([&](Gui& g) {
    scroll = g.begin_scroll_view(view, scroll, {0, 0, 280, 1000});
    clicks += g.button({0, 200, 200, 60}, "Row") ? 1 : 0;  // on screen at y = 100 + 200 - 150
    g.button({0, 0, 200, 60}, "Hidden");                     // scrolled out above the view
    g.end_scroll_view();
  });
  // The row covers y from 150 to 210 on screen, so 180 is its middle. At its unscrolled place it
  // would start at 300 and the press would miss it.
  press({150, 180});
  release();
  EXPECT_EQ(clicks, 1);
  // The hidden button lies under the screen above the view: pressing there clicks nothing.
  int hidden_clicks = 0;
  on_gui([&](Gui& g) {
    scroll = g.begin_scroll_view(view, scroll, {0, 0, 280, 1000});
    g.button({0, 200, 200, 60}, "Row");
    hidden_clicks += g.button({0, 0, 200, 60}, "Hidden") ? 1 : 0;
    g.end_scroll_view();
  });
  press({150, 80});
  release();
  EXPECT_EQ(hidden_clicks, 0);
}

// The parameter is the view's drag_content option, so the same gesture runs once with it on and
// once with it off.
class ScrollDrag : public GuiFixture, public testing::WithParamInterface<bool> {};

TEST_P(ScrollDrag, ADragThatStartsOnAButtonScrollsInsteadOfClicking) {
  bool drag_content = GetParam();
  Rect view{100, 100, 300, 400};
  glm::vec2 scroll{0, 0};
  int clicks = 0;
  on_gui([&](Gui& g) {
    ScrollViewOptions options;
    options.drag_content = drag_content;
    scroll = g.begin_scroll_view(view, scroll, {0, 0, 280, 1000}, options);
    clicks += g.button({0, 0, 280, 300}, "Row") ? 1 : 0;
    g.end_scroll_view();
  });
  press({200, 300});
  // The finger moves 30 pixels and is still over the row when it lifts. A plain button would count
  // that as a click, as "on_moving_within" shows, but inside a scroll view the distance alone
  // rules it out, even where dragging the content is switched off.
  drag({200, 270});
  release();
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(scroll.y, drag_content ? 30.0f : 0.0f);
  // The row still lies under this point after scrolling by 30: it now covers y from 70 to 370.
  press({200, 300});
  drag({200, 303});  // a finger trembles less than a tap's distance: still a tap
  release();
  EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(DragContent, ScrollDrag, testing::Bool());

TEST_F(GuiFixture, ScrollbarThumbDragsThroughTheWholeContent) {
  Rect view{100, 100, 300, 400};
  glm::vec2 scroll{0, 0};
  on_gui([&](Gui& g) {
    scroll = g.begin_scroll_view(view, scroll, {0, 0, 200, 1600});
    g.end_scroll_view();
  });
  // The built-in skin's bar is 10 wide at the view's right edge; its thumb is a quarter
  // of the 400-pixel track (400 visible of 1600).
  press({395, 150});
  // The thumb is 100 pixels long, which leaves 300 of travel. This drag uses all of it, so the
  // position reaches the end of the content, 1600 - 400 = 1200.
  drag({395, 450});
  release();
  EXPECT_FLOAT_EQ(scroll.y, 1200.0f);
}

TEST_F(GuiFixture, WheelScrollsTheViewUnderTheMouse) {
  glm::vec2 scroll{0, 0};
  on_gui([&](Gui& g) {
    scroll = g.begin_scroll_view({100, 100, 300, 400}, scroll, {0, 0, 280, 1000});
    g.end_scroll_view();
  });
  // Only the mouse's position is set, with no press: the wheel acts on the view under the pointer.
  // A negative y moves towards the end of the content.
  input.set_mouse_position(touch_point({200, 200}));
  input.scroll_wheel({0, -2});
  frame();
  EXPECT_GT(scroll.y, 0.0f);
  // x = 700 is beyond the view's right edge at 400, so the same turn of the wheel must leave the
  // position alone.
  input.set_mouse_position(touch_point({700, 200}));
  float before = scroll.y;
  input.scroll_wheel({0, -2});
  frame();
  EXPECT_EQ(scroll.y, before) << "not over the view";
}

TEST_F(GuiFixture, WindowIsDrawnAboveWidgetsCalledAfterIt) {
  bool inside_ran = false;
  on_gui([&](Gui& g) {
    g.window(7, {0, 0, 1024, 768}, [&](int id) {
      EXPECT_EQ(id, 7);
      // Set inside the callback, so the test notices if the window never runs its contents and the
      // check of the id is skipped with them.
      inside_ran = true;
      g.box({50, 50, 100, 100}, "inside");
    }, "");
    g.box({300, 300, 200, 100}, "under");
  });
  frame();
  EXPECT_TRUE(inside_ran);
  ImDrawData& d = gui.draw_data();
  // An assertion that stops the test, because the lines below index back from the end of the list.
  ASSERT_GE(d.CmdListsCount, 2);
  EXPECT_EQ(d.CmdLists[d.CmdListsCount - 2], &gui.widget_layer());
  EXPECT_EQ(d.CmdLists[d.CmdListsCount - 1], &gui.window_layer()) << "windows are drawn last";
  // The window and its inner box start at x = 0 and 50. If either had gone into this layer, the
  // extent would begin there and not at 300.
  Extent under = extent(gui.widget_layer());
  EXPECT_NEAR(under.x0, 300, 1.5f) << "the box called after the window is in the layer below";
  Extent win = extent(gui.window_layer());
  EXPECT_NEAR(win.x0, 0, 1.5f);
  EXPECT_NEAR(win.x1, 1024, 1.5f);
}

TEST_F(GuiFixture, WindowContentsAreInItsCoordinatesAndTakeThePointerFromBelow) {
  int below = 0, inside = 0;
  bool show = true;
  on_gui([&](Gui& g) {
    below += g.button(kButton, "below") ? 1 : 0;
    if (show)
      g.window(0, {80, 60, 400, 300}, [&](int) { inside += g.button({40, 200, 100, 50}, "in") ? 1 : 0; }, "Rate");
  });
  // The window is shown for a frame before the first press. The button is called ahead of it in
  // the pass, so call order alone would hand the button the press.
  frame();
  press(kInside);  // under the window
  release();
  EXPECT_EQ(below, 0) << "the window covers the button";
  // On screen the inner button covers x from 120 to 220 and y from 260 to 310. This point is clear
  // of the button below, which ends at y = 180.
  press({160, 290});  // the window's button: 80 + 40 .. , 60 + 200 ..
  release();
  EXPECT_EQ(inside, 1);
  show = false;
  // A pass without the window runs before the next press, so the window no longer covers that
  // point when the finger lands.
  frame();
  press(kInside);
  release();
  EXPECT_EQ(below, 1) << "once the window is gone the button works again";
}

TEST_F(GuiFixture, GlyphHeightFollowsTheFontSizeSetInEachPass) {
  GuiStyle style = plain_text_style(20);
  float heights[3] = {};
  // The script reads this as an index at the moment a frame runs, so frames may run only while it
  // is below 3. The loop leaves it at 3, and a frame added after the loop would read past the
  // array.
  int pass = 0;
  int sizes[3] = {20, 40, 40};
  on_gui([&](Gui& g) {
    style.font_size = sizes[pass];
    g.label({10, 10, 600, 200}, "H", style);
  });
  for (pass = 0; pass < 3; ++pass) {
    frame();
    heights[pass] = glyph_extent(gui.widget_layer()).height();
  }
  ASSERT_GT(heights[0], 0.0f);
  // DejaVu's capital H is about 0.73 of the size.
  EXPECT_NEAR(heights[0], 0.73f * 20, 2.0f);
  EXPECT_NEAR(heights[1], 0.73f * 40, 3.0f) << "the first pass at a new size already draws it";
  EXPECT_NEAR(heights[2], 0.73f * 40, 2.0f);
  EXPECT_TRUE(gui.fonts().is_baked(gui.skin().family_of(style), 40)) << "and it is baked for later";
}

// The player's text size: a text with room grows by the whole factor, one without grows
// only as far as its box holds it (a wrapped one takes more lines), none is drawn smaller
// than its style says, and a size found for the text as drawn is not grown again.
TEST_F(GuiFixture, TextSizeGrowsEachTextAsFarAsItsBoxHolds) {
  // The three styles differ in one setting each, so a difference in drawn size comes from
  // wrapping, from follows_text_scale or from the box.
  GuiStyle style = plain_text_style(20);
  GuiStyle wrapped = style;
  wrapped.word_wrap = true;
  GuiStyle found = style;
  found.follows_text_scale = false;
  struct Case {
    const char* what;
    Rect box;
    const GuiStyle* style;
    // With a style size of 20, full growth gives 30 and 40. The 32-pixel box holds only 27, so
    // both scales end at the same size there.
    float at_150, at_200;  // the size drawn
  } cases[] = {
      {"room", {0, 0, 600, 100}, &style, 30, 40},
      {"a box one and a third of the text's height", {0, 200, 600, 32}, &style, 27, 27},
      {"wrapped in a narrow box", {0, 300, 150, 200}, &wrapped, 30, 40},
      {"a size found for the drawn text", {0, 600, 600, 100}, &found, 20, 20},
  };
  for (float scale : {1.0f, 1.5f, 2.0f}) {
    gui.set_text_scale(scale);
    on_gui([&](Gui& g) {
      for (const Case& c : cases) g.label(c.box, "Words to read", *c.style);
    });
    frame();
    // One record for each label, in the order of the calls, is what lets record i be compared with
    // case i, the wrapped text included.
    ASSERT_EQ(gui.drawn_texts().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Gui::TextRecord& t = gui.drawn_texts()[i];
      const float wanted = scale == 1.0f ? 20.0f : scale == 1.5f ? cases[i].at_150 : cases[i].at_200;
      EXPECT_NEAR(t.font_size, wanted, 1.0f) << cases[i].what << " at " << scale;
      EXPECT_LE(t.drawn.y_max(), t.box.y_max() + 1.5f) << cases[i].what << " stays in its box";
    }
  }
  // Out of range: the nearest end.
  gui.set_text_scale(5.0f);
  // The scale is held between 1 and 2, so it can never shrink a text below its style's size.
  EXPECT_EQ(gui.text_scale(), 2.0f);
  gui.set_text_scale(0.5f);
  EXPECT_EQ(gui.text_scale(), 1.0f);
}

TEST_F(GuiFixture, TextIsAlignedInsideThePadding) {
  struct Case {
    TextAnchor anchor;
    float x, y;  // expected left / top of the glyphs, roughly
  };
  GuiStyle style = plain_text_style(30);
  style.padding = {10, 10, 10, 10};
  Rect r{100, 100, 400, 200};
  // The padding leaves x from 110 to 490 and y from 110 to 290, with its centre at (300, 200); the
  // expected points are the corners and the centre of that area.
  for (Case c : {Case{TextAnchor::upper_left, 110, 110}, Case{TextAnchor::lower_right, 490, 290},
                 Case{TextAnchor::middle_center, 300, 200}}) {
    style.alignment = c.anchor;
    on_gui([&](Gui& g) { g.label(r, "W", style); });
    frame();
    Extent e = glyph_extent(gui.widget_layer());
    // Each anchor is checked on the edge it fixes: the left for upper_left, the right for
    // lower_right, and the midpoint for the centre.
    float cx = c.anchor == TextAnchor::upper_left ? e.x0 : c.anchor == TextAnchor::lower_right ? e.x1 : (e.x0 + e.x1) / 2;
    EXPECT_NEAR(cx, c.x, 4.0f) << static_cast<int>(c.anchor);
    float cy = c.anchor == TextAnchor::upper_left ? e.y0 : c.anchor == TextAnchor::lower_right ? e.y1 : (e.y0 + e.y1) / 2;
    // Looser than across, since a capital letter does not fill the height of its line.
    EXPECT_NEAR(cy, c.y, 9.0f) << static_cast<int>(c.anchor);
  }
}

TEST_F(GuiFixture, WordWrapBreaksLongTextToTheRectWidth) {
  GuiStyle style = plain_text_style(20);
  style.word_wrap = true;
  on_gui([&](Gui& g) { g.label({0, 0, 120, 400}, "one two three four five six", style); });
  frame();
  Extent e = glyph_extent(gui.widget_layer());
  EXPECT_LE(e.x1, 120.5f);
  // A single line of 20-pixel type could not be this tall, so the text was broken and not merely
  // cut off at the width.
  EXPECT_GT(e.height(), 60.0f) << "several lines";
}

TEST_F(GuiFixture, ContentColourTintsTextAndResetsEachPass) {
  GuiStyle style = plain_text_style(20);
  bool tint = true;
  on_gui([&](Gui& g) {
    if (tint) g.content_color = {0.0f, 0.5f, 0.0f, 1.0f};
    g.label({10, 10, 200, 50}, "N", style);
  });
  // The first vertex off the atlas's white pixel belongs to a glyph. With no text drawn the result
  // is 0, which matches neither expected colour, so a missing text fails the test.
  auto glyph_colour = [&] {
    ImVec2 white = gui.widget_layer()._Data->TexUvWhitePixel;
    for (const ImDrawVert& v : gui.widget_layer().VtxBuffer)
      if (v.uv.x != white.x || v.uv.y != white.y) return v.col;
    return ImU32(0);
  };
  frame();
  // 0.5 of 255 is 127.5, which rounds to 128.
  EXPECT_EQ(glyph_colour(), IM_COL32(0, 128, 0, 255));
  // The script now leaves content_color alone, so white can come only from a reset between passes.
  tint = false;
  frame();
  EXPECT_EQ(glyph_colour(), IM_COL32(255, 255, 255, 255));
}

TEST_F(GuiFixture, SkinGoesBackToTheBuiltInOneEachPass) {
  Skin* normal = gui.load_skin("normal");
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(gui.load_skin("normal"), normal) << "loaded once and shared";
  std::string seen;
  bool set = true;
  on_gui([&](Gui& g) {
    if (set) g.set_skin(normal);
    seen = g.skin().name;
  });
  frame();
  EXPECT_EQ(seen, "normal");
  // The next pass sets no skin. If the last one stayed in force, `seen` would still read "normal".
  set = false;
  frame();
  EXPECT_EQ(seen, "built-in");
  EXPECT_EQ(gui.load_skin("no-such-skin"), nullptr);
}

TEST_F(GuiFixture, ToggleFlipsWhenClicked) {
  bool on = false;
  // The toggle returns the new state and the caller passes it back in, so the second click starts
  // from what the first one left.
  on_gui([&](Gui& g) { on = g.toggle({100, 100, 300, 50}, on, "Traction control"); });
  press({120, 125});
  release();
  EXPECT_TRUE(on);
  press({120, 125});
  release();
  EXPECT_FALSE(on);
}

// Where nobody sees the screen the GUI paints nothing, yet every widget works as it does
// on a screen: a race without a window is the same race.
TEST_F(GuiFixture, WithoutPaintingWidgetsStillTakePressesAndNothingIsDrawn) {
  gui.painting = false;
  // A text for the overlay, so that a count of 0 drawn texts means something while painting is
  // off.
  auto& clock = engine.world.create("Clock").add<ScreenText>();
  clock.text = "Time: 1:00.00";
  clock.pixel_offset = {400, 100};
  GuiStyle track, thumb;
  thumb.fixed_width = 40;
  int clicks = 0;
  bool on = false;
  float value = 0.0f;
  on_gui([&](Gui& g) {
    g.box({50, 50, 900, 600}, "Options");
    clicks += g.button(kButton, "Go") ? 1 : 0;
    on = g.toggle({100, 400, 300, 50}, on, "Traction control");
    value = g.horizontal_slider({100, 300, 440, 40}, value, 0.0f, 1.0f, track, thumb);
  });
  press(kInside);
  release();
  press({120, 425});
  release();
  // The same slider and drag as in the thumb test: 100 of 400 pixels, so 0.25 is expected here
  // too.
  press({110, 320});
  drag({210, 320});
  release();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(on);
  EXPECT_NEAR(value, 0.25f, 1e-4);
  for (ImDrawList* layer : {&gui.overlay_layer(), &gui.widget_layer(), &gui.window_layer()})
    EXPECT_EQ(layer->VtxBuffer.Size, 0);
  EXPECT_TRUE(gui.drawn_texts().empty());
  EXPECT_EQ(overlay.texts_drawn(), 0);

  // The same script with painting back on fills the layers in one frame, which shows that the
  // empty lists above came from the switch and not from an empty scene.
  gui.painting = true;
  frame();
  EXPECT_GT(gui.widget_layer().VtxBuffer.Size, 0);
  EXPECT_EQ(overlay.texts_drawn(), 1);
  EXPECT_FALSE(gui.drawn_texts().empty());
}

}  // namespace
