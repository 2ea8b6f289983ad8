// Screen-relative layout: skin choice by width, font scales, percent and fraction forms.
#include <gtest/gtest.h>

#include "shell/Layout.h"

using namespace quendal;

// The limit is inclusive: 960 already takes the retina skin and 959 is the last width with the
// normal one.
TEST(Layout, RetinaSkinFrom960Pixels) {
  EXPECT_TRUE(use_retina(960));
  EXPECT_FALSE(use_retina(959));
  int normal = 1, retina = 2;
  EXPECT_EQ(choose_by_width(2048, normal, retina), 2);
  EXPECT_EQ(choose_by_width(480, normal, retina), 1);
}

// The scale is width * 40 / 1024, so 800 gives 31.25. The label is 31.25 * 1.1 = 34.375, cut to
// 34, and the big size is 37.5, cut to 37 where rounding would give 38.
TEST(Layout, MenuFontSizesTruncate) {
  struct Case {
    int width;
    float scale;
    int button, label, big;
  } cases[] = {{1024, 40.0f, 40, 44, 48}, {800, 31.25f, 31, 34, 37}, {2048, 80.0f, 80, 88, 96}};
  for (auto c : cases) {
    float s = menu_scale(c.width);
    EXPECT_FLOAT_EQ(s, c.scale) << c.width;
    EXPECT_EQ(style_font_size(s), c.button) << c.width;
    EXPECT_EQ(style_font_size(s, 1.1f), c.label) << c.width;
    EXPECT_EQ(style_font_size(s, 1.2f), c.big) << c.width;
  }
}

// Text sizes are designed for a width of 1024: 120 at 800 is 93.75, cut to 93, and 48 at 1280 is
// exactly 60.
TEST(Layout, ControllerAndScreenTextSizesRoundDown) {
  EXPECT_EQ(controller_scale(1024), 40);
  EXPECT_EQ(controller_scale(800), 31);
  EXPECT_EQ(screen_text_font_size(1024, 120), 120);
  EXPECT_EQ(screen_text_font_size(800, 120), 93);
  EXPECT_EQ(screen_text_font_size(1280, 48), 60);
}

TEST(Layout, TypeKeepsToTheWidthUpToA21To9Shape) {
  struct Case {
    int w, h, type;
  } cases[] = {
      {1024, 768, 1024}, {2400, 1080, 2400}, {720, 1280, 720},  // up to 21:9: the width
      {2520, 1080, 2520},                                      // 21:9 itself
      {3840, 768, 1792}, {7680, 1080, 2520},                   // wider: a 21:9 of the height
  };
  // The result is the smaller of the width and 21/9 of the height: a height of 768 allows 1792, so
  // 3840 is cut to that, while 720x1280 keeps its 720.
  for (const Case& c : cases) EXPECT_EQ(type_width(c.w, c.h), c.type) << c.w << "x" << c.h;
}

TEST(Layout, PercentFormReproducesDesignPixels) {
  struct Case {
    bool horizontal;
    float percent, pixels;
  } cases[] = {{true, 9.766f, 100}, {true, 0.7815f, 8},        {true, 12.5f, 128},
               {false, 1.0417f, 8}, {false, 13.020833f, 100}, {false, 74.21875f, 570}};
  for (auto c : cases) {
    float v = c.horizontal ? percent_x(1024, c.percent) : percent_y(768, c.percent);
    EXPECT_NEAR(v, c.pixels, 0.01f) << c.percent;
  }
  // Right-anchored: the full width minus the element and its margin.
  float x = 1024.0f - percent_x(1024, 9.766f) - percent_x(1024, 0.7815f);
  // 1024 - 100 - 8 = 916. Both percentages are rounded and their errors add up, hence twice the
  // tolerance used above.
  EXPECT_NEAR(x, 916.0f, 0.02f);
}

TEST(Layout, FractionFormFollowsTheScreen) {
  // Nothing is clamped to the screen: -0.1 of 1000 starts 100 pixels left of it, and 1.2 makes the
  // rectangle wider than it.
  ScreenRect r = fraction_rect(1000, 500, -0.1f, 0.25f, 1.2f, 0.5f);
  EXPECT_FLOAT_EQ(r.x, -100.0f);
  EXPECT_FLOAT_EQ(r.y, 125.0f);
  EXPECT_FLOAT_EQ(r.width, 1200.0f);
  EXPECT_FLOAT_EQ(r.height, 250.0f);
  ScreenRect turned = fraction_rect(500, 1000, -0.1f, 0.25f, 1.2f, 0.5f);
  EXPECT_FLOAT_EQ(turned.width, 600.0f);
}
