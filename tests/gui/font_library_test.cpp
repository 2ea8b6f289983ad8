// Fonts on big screens: the layout scales type with the screen, so a 4K or 8K window asks
// for text hundreds of pixels tall. Every such size has to bake into an atlas that stays
// within its limits and still draw at the size asked for.
#include "tests/gui/gui_fixture.h"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

// A run that draws nothing keeps the glyphs' measures alone: they must be the measures a
// drawn atlas gives, glyph for glyph, or headless layout (and what tests check in it)
// would differ from the window's.
TEST(FontLibraryMeasures, WithoutPixelsEveryGlyphMeasuresAsInADrawnAtlas) {
  const std::vector<int> sizes = {4, 9, 13, 16, 23, 40, 71, 72, 130, 201};
  FontLibrary drawn, measured;
  measured.set_measures_only(true);
  EXPECT_TRUE(measured.measures_only());
  for (int size : sizes)
    for (const char* family : {"DejaVuSans", "DejaVuSans-Bold"}) drawn.get(family, size);
  drawn.prepare_frame();
  // The measured atlas is built as a game builds it, a few sizes at a time: each build
  // takes the sizes measured before from what was kept and measures only the new ones.
  for (size_t from = 0; from < sizes.size(); from += 4) {
    for (size_t i = from; i < std::min(from + 4, sizes.size()); ++i)
      for (const char* family : {"DejaVuSans", "DejaVuSans-Bold"}) measured.get(family, sizes[i]);
    EXPECT_TRUE(measured.prepare_frame());
  }
  EXPECT_EQ(measured.atlas().TexPixelsAlpha8, nullptr) << "no pixels";
  EXPECT_EQ(measured.atlas().TexWidth, 0);
  for (int size : sizes)
    for (const char* family : {"DejaVuSans", "DejaVuSans-Bold"}) {
      SCOPED_TRACE(testing::Message() << family << " " << size);
      FontLibrary::Face a = drawn.get(family, size), b = measured.get(family, size);
      ASSERT_TRUE(a.font && b.font);
      ASSERT_TRUE(a.exact && b.exact);
      EXPECT_EQ(a.font->FontSize, b.font->FontSize);
      EXPECT_EQ(a.font->Ascent, b.font->Ascent);
      EXPECT_EQ(a.font->Descent, b.font->Descent);
      EXPECT_EQ(a.font->FallbackAdvanceX, b.font->FallbackAdvanceX);
      EXPECT_EQ(a.font->EllipsisChar, b.font->EllipsisChar);
      ASSERT_EQ(a.font->Glyphs.Size, b.font->Glyphs.Size);
      int differing = 0;
      for (int i = 0; i < a.font->Glyphs.Size; ++i) {
        const ImFontGlyph &x = a.font->Glyphs[i], &y = b.font->Glyphs[i];
        const bool same = x.Codepoint == y.Codepoint && x.Visible == y.Visible && x.AdvanceX == y.AdvanceX &&
                          x.X0 == y.X0 && x.Y0 == y.Y0 && x.X1 == y.X1 && x.Y1 == y.Y1;
        if (!same && differing++ < 3)
          ADD_FAILURE() << "glyph " << x.Codepoint << ": advance " << x.AdvanceX << " / " << y.AdvanceX << ", box "
                        << x.X0 << "," << x.Y0 << "," << x.X1 << "," << x.Y1 << " / " << y.X0 << "," << y.Y0 << ","
                        << y.X1 << "," << y.Y1;
      }
      EXPECT_EQ(differing, 0);
      const char* text = "Level 12 - best 1:02.35 \xE2\x80\xA6";
      EXPECT_EQ(a.font->CalcTextSizeA(a.line_height, 1e9f, 0.0f, text).x,
                b.font->CalcTextSizeA(b.line_height, 1e9f, 0.0f, text).x);
    }
  // Back to drawing: the same sizes are baked again with their pixels.
  measured.set_measures_only(false);
  EXPECT_TRUE(measured.prepare_frame()) << "the atlas changed";
  EXPECT_NE(measured.atlas().TexPixelsAlpha8, nullptr);
  EXPECT_TRUE(measured.is_baked("DejaVuSans", 40));
}

}  // namespace

// A font file that is not a face (cut short, or anything else under a font's name) is
// passed over for the next file of that family: the atlas still builds, and every text
// keeps the face it would have had (before, one broken file sent them all to the built-in
// font).
TEST(FontLibraryFiles, ABrokenFontFileCostsNoTextItsFace) {
  const auto dir = std::filesystem::temp_directory_path() / ("quendal-fonts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "DejaVuSans-Bold.ttf", std::ios::binary) << std::string("\0\1\0\0broken", 10) << std::string(5000, 'x');
  FontLibrary reference;
  for (const char* family : {"DejaVuSans", "DejaVuSans-Bold"}) reference.get(family, 40);
  reference.prepare_frame();
  setenv("QUENDAL_FONT_DIR", dir.c_str(), 1);
  FontLibrary fonts;
  for (const char* family : {"DejaVuSans", "DejaVuSans-Bold"}) fonts.get(family, 40);
  fonts.prepare_frame();
  unsetenv("QUENDAL_FONT_DIR");
  EXPECT_NE(fonts.file_of("DejaVuSans-Bold"), dir / "DejaVuSans-Bold.ttf");
  for (const char* family : {"DejaVuSans", "DejaVuSans-Bold"}) {
    SCOPED_TRACE(family);
    EXPECT_EQ(fonts.file_of(family), reference.file_of(family));
    FontLibrary::Face a = reference.get(family, 40), b = fonts.get(family, 40);
    ASSERT_TRUE(a.font && b.font);
    const char* text = "Level 12 - best 1:02.35";
    EXPECT_EQ(a.font->CalcTextSizeA(a.line_height, 1e9f, 0.0f, text).x,
              b.font->CalcTextSizeA(b.line_height, 1e9f, 0.0f, text).x);
  }
  std::filesystem::remove_all(dir);
}
