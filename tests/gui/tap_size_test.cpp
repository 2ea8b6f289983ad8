// How big a control must be for the player's finger or mouse: a physical size where the
// display's density is known, a desktop's figure (or a share of a big screen) where it is
// not or where the system reports nonsense, and never more than a small window can hold.
// The GUI takes it from the device with the screen's size, and a thin slider answers a
// fingertip a little above and below its track.
#include <cmath>
#include <limits>

#include "engine/device/device.h"
#include "engine/gui/tap_size.h"
#include "tests/gui/gui_fixture.h"

namespace {

using engine::least_tap_size;

TEST(TapSize, PhysicalWhereTheDensityIsKnownElseADesktopsOrAShareOfTheScreen) {
  struct Case {
    const char* what;
    float dpi;
    bool finger;
    int w, h;
    float pixels;
  } cases[] = {
      {"a 6.6-inch phone", 400, true, 2400, 1080, 7.0f / 25.4f * 400},                   // 110 px
      {"the same phone upright", 400, true, 1080, 2400, 7.0f / 25.4f * 400},
      {"a tablet", 132, true, 1024, 768, 7.0f / 25.4f * 132},                            // 36 px
      {"a desktop with a mouse", 96, false, 1024, 768, 20.0f},
      {"a high-density desktop", 192, false, 2048, 1536, 40.0f},
      {"Xvfb: no density, a small window", 0, false, 320, 240, 20.0f},
      {"no density, a big screen", 0, false, 3840, 2160, 0.035f * 2160},                 // 76 px
      {"an absurd density is no density", 5000, false, 1024, 768, 0.035f * 768},
      {"so is one of a few dots", 3, true, 1280, 720, 7.0f / 25.4f * 96},
      {"a dense phone in a small window", 400, true, 320, 240, 40.0f},                    // a sixth of 240
  };
  for (const Case& c : cases)
    EXPECT_NEAR(least_tap_size({c.dpi, c.finger}, c.w, c.h), c.pixels, 0.05f) << c.what;
  EXPECT_NEAR(least_tap_size({std::numeric_limits<float>::quiet_NaN(), false}, 1024, 768), 0.035f * 768, 0.05f);
  EXPECT_NEAR(least_tap_size({std::numeric_limits<float>::infinity(), false}, 1024, 768), 0.035f * 768, 0.05f);
}

TEST(TapSize, TheDeviceReportsOnlyASaneDensity) {
  engine::Engine e;
  engine::Device device(e);
  EXPECT_EQ(device.screen_dpi(), 0.0f) << "unknown until told";
  EXPECT_FALSE(device.touch_screen());
  device.set_headless_screen_dpi(326.0f, true);
  EXPECT_EQ(device.screen_dpi(), 326.0f);
  EXPECT_TRUE(device.touch_screen());
  for (float absurd : {1.0f, 20000.0f, -96.0f, std::numeric_limits<float>::quiet_NaN()}) {
    device.set_headless_screen_dpi(absurd, true);
    EXPECT_EQ(device.screen_dpi(), 0.0f) << absurd;
  }
}

class TapSizeGui : public gui_testing::GuiFixture {
 protected:
  TapSizeGui() : device(engine) { device.set_headless_screen_size(2400, 1080); }
  engine::Device device;
};

TEST_F(TapSizeGui, FollowsTheDevicesDensityAndPointer) {
  gui_testing::GuiFixture::frame();
  EXPECT_NEAR(gui.tap_size(), 0.035f * 1080, 0.05f) << "no density known";
  device.set_headless_screen_dpi(400.0f, true);
  gui_testing::GuiFixture::frame();
  EXPECT_NEAR(gui.tap_size(), 7.0f / 25.4f * 400.0f, 0.05f);
}

TEST_F(TapSizeGui, AThinSliderAnswersAFingertipBesideItsTrack) {
  device.set_headless_screen_dpi(400.0f, true);  // a fingertip is 110 px
  engine::GuiStyle track, thumb;
  thumb.fixed_width = 40;
  const engine::Rect rect{100, 300, 440, 60};
  float value = 0.0f;
  on_gui([&](engine::Gui& g) { value = g.horizontal_slider(rect, value, 0.0f, 1.0f, track, thumb); });
  gui_testing::GuiFixture::frame();
  ASSERT_EQ(gui.drawn_controls().size(), 1u);
  const engine::Rect hit = gui.drawn_controls()[0].rect;
  EXPECT_NEAR(hit.height, 7.0f / 25.4f * 400.0f, 0.05f);
  EXPECT_NEAR(hit.y + hit.height * 0.5f, 330.0f, 0.05f) << "grown evenly about the track";
  press({420, 300 - 20});  // 20 px above the track
  EXPECT_NEAR(value, 0.75f, 1e-4);
  release();
  press({200, 300 - 60});  // beyond the fingertip's reach
  EXPECT_NEAR(value, 0.75f, 1e-4);
  release();
}

}  // namespace
