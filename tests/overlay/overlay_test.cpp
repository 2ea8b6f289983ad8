// Screen-space images and texts: placed from the bottom-left corner, tinted, ordered,
// shown only while enabled and active, and drawn under the GUI.
#include "tests/gui/gui_fixture.h"

#include "engine/overlay/pictures.h"
#include "engine/overlay/screen_image.h"
#include "engine/overlay/screen_text.h"

using namespace engine;
using namespace gui_testing;

namespace {

// Puts images and texts into a world, runs frames and then reads the recorded draw lists, so
// positions, colours and order are checked without rendering pixels. image() creates an object
// with a picture, and quads() turns the overlay's draw commands back into textures and rectangles.
// Rectangles are given from the bottom edge, while the draw lists count down from the top of a
// screen 768 pixels high, so the expected heights are subtracted from 768. A change to an image
// shows in the lists only after the next frame().
class OverlayTest : public GuiFixture {
 protected:
  ScreenImage& image(const char* name, float x, float y, float w, float h) {
    auto& im = engine.world.create(name).add<ScreenImage>();
    im.set_rect(x, y, w, h);
    // Every image gets a picture object of its own, though all look alike, because the tests tell
    // images apart by the picture's address.
    im.picture = std::make_shared<Picture>(4, 4, glm::u8vec4(255, 255, 255, 255));
    return im;
  }
  // Image quads in the overlay layer, in drawing order, as (texture, extent).
  std::vector<std::pair<void*, Extent>> quads() const {
    std::vector<std::pair<void*, Extent>> out;
    const ImDrawList& list = const_cast<Gui&>(gui).overlay_layer();
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // Texts are drawn with the font's texture, so skipping it leaves only the image quads.
      if (cmd.TextureId == Gui::font_texture_id() || cmd.ElemCount == 0) continue;
      Extent e;
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        // A command's indices begin at its IdxOffset, and each index counts from its VtxOffset;
        // leaving out either would measure another command's vertices.
        const ImDrawVert& v = list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
        e.x0 = std::min(e.x0, v.pos.x);
        e.y0 = std::min(e.y0, v.pos.y);
        e.x1 = std::max(e.x1, v.pos.x);
        e.y1 = std::max(e.y1, v.pos.y);
      }
      out.emplace_back(cmd.TextureId, e);
    }
    return out;
  }
};

TEST_F(OverlayTest, ImageRectangleIsMeasuredFromTheBottomLeft) {
  ScreenImage& im = image("Accelerator", 916, 8, 100, 160);
  frame();
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].first, im.picture.get()) << "headless, the picture stands for its texture";
  // The left edge is x itself and the right is 916 + 100 = 1016. Vertically the image covers 8 to
  // 168 from the bottom, which is 760 up to 600 counted from the top.
  EXPECT_FLOAT_EQ(q[0].second.x0, 916);
  EXPECT_FLOAT_EQ(q[0].second.x1, 1016);
  EXPECT_FLOAT_EQ(q[0].second.y1, 768 - 8) << "8 pixels above the bottom edge";
  EXPECT_FLOAT_EQ(q[0].second.y0, 768 - 168);
}

TEST_F(OverlayTest, ShownOnlyWhileEnabledActiveAndWithAPicture) {
  ScreenImage& im = image("button", 10, 10, 50, 50);
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<void()> undo;
  };
  // Each row hides the image in one way and then restores it. The picture is captured by value
  // when the table is built, so the undo still holds it after the field has been set to null.
  Case cases[] = {
      {"disabled", [&] { im.enabled = false; }, [&] { im.enabled = true; }},
      {"inactive object", [&] { im.object().set_active(false); }, [&] { im.object().set_active(true); }},
      {"no picture", [&, p = im.picture] { im.picture = nullptr; }, [&, p = im.picture] { im.picture = p; }},
      {"zero width", [&] { im.width = 0; }, [&] { im.width = 50; }},
      {"clear tint", [&] { im.color.a = 0; }, [&] { im.color.a = 0.5f; }},
  };
  for (Case& c : cases) {
    frame();
    // Confirms that the previous row's undo worked; without it an image still hidden from before
    // would let the next row pass for the wrong reason.
    ASSERT_EQ(overlay.images_drawn(), 1) << "before " << c.what;
    c.change();
    frame();
    EXPECT_EQ(overlay.images_drawn(), 0) << c.what;
    c.undo();
  }
}

TEST_F(OverlayTest, TintOfHalfGreyShowsThePictureAsItIs) {
  struct Case {
    glm::vec4 tint;
    ImU32 vertex;
  };
  ScreenImage& im = image("button", 10, 10, 50, 50);
  // Tint channels are doubled and capped at 255: 0.5 and 1 both give full colour, an alpha of
  // 0.2353 gives 0.4706 * 255 = 120, and a grey of 0.1137 gives 58.
  for (Case c : {Case{{0.5f, 0.5f, 0.5f, 0.5f}, IM_COL32(255, 255, 255, 255)},
                 Case{{1, 1, 1, 1}, IM_COL32(255, 255, 255, 255)},
                 Case{{0.5019608f, 0.5019608f, 0.5019608f, 0.23529412f}, IM_COL32(255, 255, 255, 120)},
                 Case{{0.11372549f, 0.11372549f, 0.11372549f, 0.23529412f}, IM_COL32(58, 58, 58, 120)}}) {
    im.color = c.tint;
    frame();
    const ImDrawList& list = gui.overlay_layer();
    ASSERT_GT(list.VtxBuffer.Size, 0);
    EXPECT_EQ(list.VtxBuffer[0].col, c.vertex) << c.tint.r << " " << c.tint.a;
  }
}

TEST_F(OverlayTest, DepthOrdersDrawingAndEqualDepthsKeepCreationOrder) {
  ScreenImage& back = image("background", 0, 0, 1024, 768);
  ScreenImage& a = image("a", 10, 10, 20, 20);
  ScreenImage& b = image("b", 40, 10, 20, 20);
  back.depth = -1;
  a.depth = 1;
  b.depth = 1;
  ScreenImage& top = image("top", 70, 10, 20, 20);
  top.depth = 5;
  // After the swap the depths are top -1, a and b 1, background 5. Lower depths are drawn first,
  // so creation order alone would give the wrong result at both ends, while a and b, being equal,
  // keep theirs.
  std::swap(back.depth, top.depth);  // now the first created is on top
  frame();
  auto q = quads();
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0].first, top.picture.get());
  EXPECT_EQ(q[1].first, a.picture.get());
  EXPECT_EQ(q[2].first, b.picture.get());
  EXPECT_EQ(q[3].first, back.picture.get());
}

TEST_F(OverlayTest, TextSitsOnItsOffsetAtItsSize) {
  auto& t = engine.world.create("Loading").add<ScreenText>();
  t.text = "LOADING";
  t.pixel_offset = {400, 100};
  t.font = Font::bold();
  t.font_size = 48;
  // A visible shadow would add its own glyphs and widen the measured extent.
  t.shadow.a = 0;
  frame(2);
  EXPECT_EQ(overlay.texts_drawn(), 1);
  Extent e = glyph_extent(gui.overlay_layer());
  EXPECT_NEAR(e.x0, 400, 6.0f);
  // The lower-left corner of the line sits 100 pixels above the bottom: letters stand on
  // a baseline a little higher, and a capital is about 0.73 of the size.
  EXPECT_LT(e.y1, 768 - 100);
  // The baseline may lie at most 0.35 * 48 = 16.8 pixels above the offset, so the letters' lower
  // edge must fall between 651.2 and 668.
  EXPECT_GT(e.y1, 768 - 100 - 0.35f * 48);
  EXPECT_NEAR(e.height(), 0.73f * 48, 4.0f);
  t.enabled = false;
  frame();
  EXPECT_EQ(overlay.texts_drawn(), 0);
}

// The player's text size grows a screen text up to its room, from its anchor to the
// screen's edges or the room it is given, and never below its own size.
TEST_F(OverlayTest, TextSizeGrowsAScreenTextWithinItsRoom) {
  auto& t = engine.world.create("Clock").add<ScreenText>();
  t.text = "TIME";
  t.font_size = 40;
  t.pixel_offset = {100, 300};
  gui.set_text_scale(2.0f);
  auto drawn = [&](float x, glm::vec2 room) {
    t.pixel_offset.x = x;
    t.room = room;
    frame();
    EXPECT_EQ(gui.drawn_texts().size(), 1u);
    return gui.drawn_texts().empty() ? Gui::TextRecord{} : gui.drawn_texts()[0];
  };
  EXPECT_EQ(drawn(100, {}).font_size, 80.0f) << "room enough on a 1024 px screen";
  // 64 px to the right edge: not even its own size has room, and it keeps that.
  EXPECT_EQ(drawn(960, {}).font_size, 40.0f);
  // A narrow or a low room: it grows until its block fills it.
  const Gui::TextRecord narrow = drawn(100, {150, 0});
  EXPECT_GT(narrow.font_size, 40.0f);
  EXPECT_LT(narrow.font_size, 80.0f);
  EXPECT_LE(narrow.block.width, 150.5f);
  EXPECT_GT(narrow.block.width, 0.9f * 150);
  const Gui::TextRecord low = drawn(100, {0, 60});
  EXPECT_GT(low.font_size, 40.0f);
  EXPECT_LE(low.block.height, 60.5f);
  EXPECT_GT(low.block.height, 0.9f * 60);
  gui.set_text_scale(1.0f);
  EXPECT_EQ(drawn(100, {}).font_size, 40.0f);
}

// A text laid out for its screen follows a resized window in the frame of the change,
// drawn or not (headless runs keep the layout tests read).
TEST_F(OverlayTest, ATextWithALayoutIsLaidOutAgainWhenTheScreenChanges) {
  auto& t = engine.world.create("Clock").add<ScreenText>();
  t.text = "TIME";
  t.font = Font::bold();
  t.shadow.a = 0;
  t.anchor = TextAnchor::lower_center;
  t.layout = [](ScreenText& text, glm::ivec2 screen) {
    text.pixel_offset = {0.5f * static_cast<float>(screen.x), 0.1f * static_cast<float>(screen.y)};
    text.font_size = screen.y / 16;
  };
  for (bool painting : {true, false}) {
    SCOPED_TRACE(painting ? "drawn" : "not drawn");
    gui.painting = painting;
    gui.set_screen_size(1024, 768);
    frame(2);
    EXPECT_EQ(t.laid_out_for, glm::ivec2(1024, 768));
    gui.set_screen_size(1600, 1000);
    frame(1);
    EXPECT_EQ(t.laid_out_for, glm::ivec2(1600, 1000));
    EXPECT_EQ(t.pixel_offset, glm::vec2(800, 100));
    EXPECT_EQ(t.font_size, 62);
    if (!painting) continue;
    frame(1);  // the new size baked
    const Extent e = glyph_extent(gui.overlay_layer());
    EXPECT_NEAR(0.5f * (e.x0 + e.x1), 800.0f, 4.0f);
    EXPECT_NEAR(e.height(), 0.73f * 62, 4.0f);
  }
}

TEST_F(OverlayTest, OverlayIsDrawnUnderTheWidgetsAndWindows) {
  image("picture", 0, 0, 100, 100);
  on_gui([](Gui& g) {
    g.box({0, 0, 100, 100}, "box");
    g.window(1, {0, 0, 50, 50}, [](int) {}, "");
  });
  frame();
  ImDrawData& d = gui.draw_data();
  // The lists are drawn in this order and later ones cover earlier ones, so the overlay has to
  // come first and the windows last.
  ASSERT_EQ(d.CmdListsCount, 3);
  EXPECT_EQ(d.CmdLists[0], &gui.overlay_layer());
  EXPECT_EQ(d.CmdLists[1], &gui.widget_layer());
  EXPECT_EQ(d.CmdLists[2], &gui.window_layer());
}

TEST_F(OverlayTest, DestroyedObjectsAreNotDrawnAfterTheirFrame) {
  ScreenImage& im = image("gone", 0, 0, 10, 10);
  frame();
  // The reference im must not be used from here on; only the overlay's count is read after the
  // next frame.
  engine.world.destroy(im.object());
  frame();
  EXPECT_EQ(overlay.images_drawn(), 0);
}

}  // namespace
