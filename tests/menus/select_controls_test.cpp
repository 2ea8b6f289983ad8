// The control-scheme screen: it opens on the button page and shows its picture 0.1 s
// later, flips between the pages, stores the scheme from a tap on the picture or from
// the choose button, and always leaves for the loading screen.
#include "engine/overlay/screen_image.h"
#include "menus/MainMenuAccelButton.h"
#include "menus/MainMenuButtonBased.h"
#include "menus/SelectControls.h"
#include "tests/menus/MenuFixture.h"

using quendal::MainMenuAccelButton;
using quendal::MainMenuButtonBased;
using quendal::SelectControls;
using quendal::testing::MenuFixture;

namespace {

// Opens the control-scheme scene and works it by taps, checking the panels' pictures, the stored
// preferences and the scene that follows. The screen object's Page decides which of two panels
// works: 9 is the button panel, which stores scheme 0, and 8 is the tilt panel, which stores
// scheme 2. A choice goes to ControlSystem, while ControllingD becomes 88 after a choice or on
// leaving. open() fills the three pointers and has to be called again after each start(), as the
// loops do.
class Controls : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // The screen opens on the page whose scheme is 0, so starting from 2 makes a choice made there
    // visible in the store.
    store->set_int("ControlSystem", 2);  // the first-run value
    store->set_int("LevelSelected", 2);
    store->save();
  }
  SelectControls& open() {
    load("SelectControls");
    screen = find<SelectControls>("SelectControls");
    tilt = find<MainMenuAccelButton>("AccelButton");
    buttons = find<MainMenuButtonBased>("ButtonBased");
    EXPECT_TRUE(screen && tilt && buttons);
    return *screen;
  }
  void leave_button() { tap_frac(0.8f, 0.0f, 0.2f, 0.12f); }
  // The three bottom buttons begin at 0.88 of the height, just below the picture band, so pressing
  // them never counts as a tap on the picture.
  void choose() { tap_frac(0.32f, 0.88f, 0.35f, 0.12f); }
  void next() { tap_frac(0.73f, 0.88f, 0.27f, 0.12f); }
  void back() { tap_frac(0.0f, 0.88f, 0.27f, 0.12f); }
  // A point on the picture band, as a GUI point.
  glm::vec2 on_picture() const { return {0.5f * W(), 0.5f * H()}; }
  // Lies in the strip above the band, and left of the leave button, which begins at 0.8 of the
  // width; a tap here hits neither.
  glm::vec2 off_picture() const { return {0.5f * W(), 0.06f * H()}; }

  SelectControls* screen = nullptr;
  MainMenuAccelButton* tilt = nullptr;
  MainMenuButtonBased* buttons = nullptr;
};

TEST_F(Controls, OpensOnTheButtonPageAndShowsItsPictureATenthLater) {
  // Stopped beforehand, so the running clock checked below must be the work of the opened screen.
  e->clock.set_time_rate(0.0f);
  auto& s = open();
  frames(1);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  EXPECT_EQ(s.Page, 9) << "drawn at once";
  EXPECT_EQ(s.sel, "Select");
  EXPECT_EQ(s.selA, "Select");
  EXPECT_FALSE(buttons->working);
  EXPECT_FALSE(tilt->working);
  // A hidden panel is one whose image has no picture, which is what the tests look at to tell
  // which panel shows.
  EXPECT_EQ(buttons->image()->picture, nullptr) << "both pictures hidden at first";
  seconds(0.15);
  EXPECT_TRUE(buttons->working);
  EXPECT_FALSE(tilt->working);
  EXPECT_EQ(buttons->image()->picture, buttons->MainMenuTexture);
  EXPECT_EQ(tilt->image()->picture, nullptr);
  EXPECT_TRUE(buttons->image()->enabled);
}

TEST_F(Controls, PanelsFillTheBandBetweenTheStrips) {
  start(1024, 768);
  open();
  frames(1);
  for (engine::ScreenImage* img : {tilt->image(), buttons->image()}) {
    EXPECT_FLOAT_EQ(img->x, 0.0f);
    // An image's y counts from the bottom edge. The band covers 100 to 670 of 768 pixels, which
    // leaves 100 below it and 98 above it for the buttons.
    EXPECT_NEAR(img->y, 100.0f, 0.01f);
    EXPECT_FLOAT_EQ(img->width, 1024.0f);
    EXPECT_NEAR(img->height, 570.0f, 0.01f);
  }
}

// Elsewhere the pictures keep their shape and stand in the band's middle.
TEST_F(Controls, PanelsKeepTheirShapeOnWideAndUprightScreens) {
  // On the wide screen the height sets the scale, so the picture stays 1024 wide and (3840 - 1024)
  // / 2 = 1408 remains on each side. On the upright one the width does: 720 * 570 / 1024 = 400.78
  // high, centred in a band of 950 that starts 166.67 above the bottom.
  struct Case {
    int w, h;
    float x, y, width, height;
  } cases[] = {
      {3840, 768, (3840 - 1024) * 0.5f, 100, 1024, 570},                                  // beside
      {720, 1280, 0, 1280 * 0.13020833f + (1280 * 0.7421875f - 400.78125f) * 0.5f, 720, 400.78125f},  // across
  };
  for (const Case& c : cases) {
    start(c.w, c.h);
    open();
    frames(1);
    for (engine::ScreenImage* img : {tilt->image(), buttons->image()}) {
      EXPECT_NEAR(img->x, c.x, 0.05f) << c.w << "x" << c.h;
      EXPECT_NEAR(img->y, c.y, 0.05f) << c.w << "x" << c.h;
      EXPECT_NEAR(img->width, c.width, 0.05f) << c.w << "x" << c.h;
      EXPECT_NEAR(img->height, c.height, 0.05f) << c.w << "x" << c.h;
    }
  }
}

TEST_F(Controls, NextAndBackFlipThePages) {
  auto& s = open();
  // Waits until the first picture shows, so the flips below start from a visible panel.
  seconds(0.2);
  next();
  EXPECT_EQ(s.Page, 8);
  EXPECT_TRUE(tilt->working);
  EXPECT_FALSE(buttons->working);
  EXPECT_EQ(tilt->image()->picture, tilt->MainMenuTexture);
  EXPECT_EQ(buttons->image()->picture, nullptr);
  // With two pages both buttons wrap round: next goes from 8 to 9, and back goes from 9 to 8.
  next();
  EXPECT_EQ(s.Page, 9);
  back();
  EXPECT_EQ(s.Page, 8);
  back();
  EXPECT_EQ(s.Page, 9);
  EXPECT_TRUE(buttons->working);
}

TEST_F(Controls, LeavingKeepsTheSchemeButMarksTheScreenSeen) {
  struct Case {
    bool tilt_page;
  } cases[] = {{false}, {true}};  // "PLAY" on page 9, "Close" on page 8
  for (auto c : cases) {
    start();
    store->set_int("ControlSystem", 2);
    // Cleared first, so the 88 found afterwards was written by leaving the screen.
    store->set_int("ControllingD", 0);
    store->save();
    open();
    seconds(0.2);
    if (c.tilt_page) next();
    leave_button();
    EXPECT_EQ(e->scenes.current(), "Loading") << c.tilt_page;
    // The button page is the telling case: its own scheme is 0, so a stored 2 shows that leaving
    // chose nothing.
    EXPECT_EQ(disk().get_int("ControlSystem"), 2);
    EXPECT_EQ(disk().get_int("ControllingD"), 88);
  }
}

TEST_F(Controls, ChooseButtonStoresThePagesScheme) {
  struct Case {
    bool tilt_page;
    int scheme;
  } cases[] = {{false, 0}, {true, 2}};
  for (auto c : cases) {
    start();
    // Seeds the opposite scheme in each round, so the expected value can only come from the choose
    // button.
    store->set_int("ControlSystem", c.scheme == 0 ? 2 : 0);
    store->save();
    auto& s = open();
    seconds(0.2);
    if (c.tilt_page) next();
    EXPECT_EQ(s.sel, "Select") << "whatever the stored scheme";
    EXPECT_EQ(s.selA, "Select");
    choose();
    EXPECT_EQ(disk().get_int("ControlSystem"), c.scheme);
    EXPECT_EQ(disk().get_int("ControllingD"), 88);
    EXPECT_EQ(e->scenes.current(), "Loading");
  }
}

TEST_F(Controls, ATapOnThePictureStoresTheSchemeAndStays) {
  auto& s = open();
  seconds(0.2);
  tap_at(on_picture());
  EXPECT_EQ(disk().get_int("ControlSystem"), 0);
  EXPECT_EQ(disk().get_int("ControllingD"), 88);
  EXPECT_TRUE(buttons->DAudio->is_playing());
  EXPECT_EQ(e->scenes.current(), "SelectControls");
  EXPECT_EQ(s.selA, "Select") << "captions stay";
  // Leaves from the other page on purpose: the tilt page stands for scheme 2, yet the 0 stored by
  // the tap must survive.
  next();
  leave_button();  // "Close" on the tilt page
  EXPECT_EQ(e->scenes.current(), "Loading");
  EXPECT_EQ(disk().get_int("ControlSystem"), 0) << "the tap alone stored the choice";
}

TEST_F(Controls, OnlyWhereTheFingerLiftsDecidesATap) {
  struct Case {
    bool starts_on, ends_on;
    bool counts;
  } cases[] = {{false, true, true}, {true, false, false}, {true, true, true}, {false, false, false}};
  for (auto c : cases) {
    // A counted tap changes the store, so each round starts the game again and seeds scheme 2
    // afresh.
    start();
    store->set_int("ControlSystem", 2);
    store->save();
    open();
    seconds(0.2);
    // A drag that begins in the strip and ends on the picture counts, while the reverse does not,
    // so a finger can slide off to cancel.
    drag(c.starts_on ? on_picture() : off_picture(), c.ends_on ? on_picture() : off_picture());
    EXPECT_EQ(disk().get_int("ControlSystem"), c.counts ? 0 : 2) << c.starts_on << c.ends_on;
  }
}

TEST_F(Controls, AHiddenPanelTakesNoTouches) {
  open();
  frames(2);  // before the first tenth of a second: both hidden
  tap_at(on_picture());
  EXPECT_EQ(disk().get_int("ControlSystem"), 2);
  seconds(0.2);
  next();  // the tilt panel shows, the button panel hides
  tap_at(on_picture());
  // Both panels cover the same band. If the hidden button panel had answered this tap too, it
  // could have left 0 here.
  EXPECT_EQ(disk().get_int("ControlSystem"), 2) << "only the tilt panel answered";
  EXPECT_EQ(disk().get_int("ControllingD"), 88);
}

TEST_F(Controls, ARestingFingerShowsThePressedPicture) {
  open();
  seconds(0.2);
  input->touch_down(0, touch_point(on_picture()));
  // After one frame the picture is still the normal one and only later the pressed one, so a touch
  // has to rest before it shows. Lifting the finger restores the normal picture within a frame.
  frames(1);
  EXPECT_EQ(buttons->image()->picture, buttons->MainMenuTexture);
  frames(2);
  EXPECT_EQ(buttons->image()->picture, buttons->MainMenuTextureDown);
  input->touch_up(0);
  frames(1);
  EXPECT_EQ(buttons->image()->picture, buttons->MainMenuTexture);
}

}  // namespace
