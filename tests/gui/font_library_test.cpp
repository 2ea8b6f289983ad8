// Fonts on big screens: the layout scales type with the screen, so a 4K or 8K window asks
// for text hundreds of pixels tall. Every such size has to bake into an atlas that stays
// within its limits and still draw at the size asked for.
#include "tests/gui/gui_fixture.h"

#include <imgui.h>

using namespace engine;
using namespace gui_testing;

namespace {

struct ScreenCase {
  const char* name;
  int width, height;
  std::vector<int> sizes;  // what the screens of that window ask for at once
};

class BigScreenFonts : public GuiFixture, public testing::WithParamInterface<ScreenCase> {};

TEST_P(BigScreenFonts, EverySizeBakesWithinTheAtlasAndDrawsAtItsSize) {
  const ScreenCase& c = GetParam();
  gui.set_screen_size(c.width, c.height);
  std::vector<float> heights(c.sizes.size());
  size_t shown = 0;
  on_gui([&](Gui& g) {
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      GuiStyle style = plain_text_style(c.sizes[i]);
      // Bold and regular both, as titles and labels are.
      style.font_family = i % 2 ? "DejaVuSans-Bold" : "DejaVuSans";
      if (i == shown) g.label({0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}, "H", style);
      else g.label({0, 0, 1, 1}, "", style);
    }
  });
  for (shown = 0; shown < c.sizes.size(); ++shown) {
    frame(2);  // the second frame draws with the baked size
    heights[shown] = glyph_extent(gui.widget_layer()).height();
  }
  const ImFontAtlas& atlas = gui.fonts().atlas();
  EXPECT_LE(atlas.TexWidth, FontLibrary::max_atlas_side);
  EXPECT_LE(atlas.TexHeight, FontLibrary::max_atlas_side);
  for (size_t i = 0; i < c.sizes.size(); ++i) {
    int size = std::clamp(c.sizes[i], FontLibrary::min_size, FontLibrary::max_size);
    // DejaVu's capital H is about 0.73 of the size, bold or not.
    EXPECT_NEAR(heights[i], 0.73f * size, 2.0f + 0.02f * size) << "size " << c.sizes[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BigScreenFonts,
    testing::Values(ScreenCase{"desktop", 1024, 768, {16, 24, 40, 72}},
                    ScreenCase{"wide_3584", 3584, 768, {32, 64, 180, 315}},
                    ScreenCase{"uhd_3840x2160", 3840, 2160, {48, 120, 180, 315, 320}},
                    ScreenCase{"eight_k", 7680, 4320, {90, 200, 260, 320, 320, 5000}}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST(FontLibraryLimits, ManyLargeSizesAtOnceStayWithinTheAtlas) {
  // Far more big sizes than fit: the least recently used give way, nothing overflows.
  FontLibrary fonts;
  for (int size = 100; size <= FontLibrary::max_size; size += 20) {
    fonts.get("DejaVuSans", size);
    fonts.get("DejaVuSans-Bold", size);
  }
  fonts.prepare_frame();
  EXPECT_LE(fonts.atlas().TexWidth, FontLibrary::max_atlas_side);
  EXPECT_LE(fonts.atlas().TexHeight, FontLibrary::max_atlas_side);
  EXPECT_GT(fonts.baked_count(), 0);
  FontLibrary::Face face = fonts.get("DejaVuSans", FontLibrary::max_size);
  ASSERT_NE(face.font, nullptr);
  EXPECT_FLOAT_EQ(face.em, static_cast<float>(FontLibrary::max_size));
}

}  // namespace
