// The control-scheme screen: it opens on the page of the scheme stored now and shows its
// picture 0.1 s later, flips between the pages, stores the scheme from a tap on the
// picture or from the choose button, says what is chosen and what each button does, and
// always leaves for the loading screen.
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

class Controls : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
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
  void choose() { tap_frac(0.32f, 0.88f, 0.35f, 0.12f); }
  void next() { tap_frac(0.73f, 0.88f, 0.27f, 0.12f); }
  void back() { tap_frac(0.0f, 0.88f, 0.27f, 0.12f); }
  // Onto page 8 (tilt) or 9 (buttons), from whichever shows.
  void to_page(int page) {
    if (screen->Page != page) next();
    ASSERT_EQ(screen->Page, page);
  }
  bool shown(const std::string& text) const {
    for (const auto& t : gui->drawn_texts())
      if (t.text == text) return true;
    return false;
  }
  // A point on the picture band, as a GUI point.
  glm::vec2 on_picture() const { return {0.5f * W(), 0.5f * H()}; }
  glm::vec2 off_picture() const { return {0.5f * W(), 0.06f * H()}; }

  SelectControls* screen = nullptr;
  MainMenuAccelButton* tilt = nullptr;
  MainMenuButtonBased* buttons = nullptr;
};

// It opens on the page of the scheme stored now: "PLAY" keeps what the screen shows.
TEST_F(Controls, OpensOnTheStoredSchemesPageAndShowsItsPictureATenthLater) {
  for (int stored : {2, 0}) {
    start();
    store->set_int("ControlSystem", stored);
    store->save();
    e->clock.set_time_rate(0.0f);
    auto& s = open();
    frames(1);
    EXPECT_EQ(e->clock.time_rate(), 1.0f);
    EXPECT_EQ(s.Page, stored == 2 ? 8 : 9) << "drawn at once, on the stored scheme";
    EXPECT_EQ(s.sel, "Select");
    EXPECT_EQ(s.selA, "Select");
    EXPECT_FALSE(buttons->working);
    EXPECT_FALSE(tilt->working);
    EXPECT_EQ(buttons->image()->picture, nullptr) << "both pictures hidden at first";
    EXPECT_EQ(tilt->image()->picture, nullptr);
    seconds(0.15);
    auto* on = stored == 2 ? static_cast<quendal::MainMenuPanel*>(tilt) : buttons;
    auto* off = stored == 2 ? static_cast<quendal::MainMenuPanel*>(buttons) : tilt;
    EXPECT_TRUE(on->working);
    EXPECT_FALSE(off->working);
    EXPECT_EQ(on->image()->picture, on->MainMenuTexture);
    EXPECT_EQ(off->image()->picture, nullptr);
    EXPECT_TRUE(on->image()->enabled);
    EXPECT_TRUE(shown(stored == 2 ? "Tilt steering: your choice now\nKeys and gamepads steer the same with either: Left and Right (A, D), the left stick"
                                  : "Arrow buttons: your choice now\nKeys and gamepads steer the same with either: Left and Right (A, D), the left stick"));
  }
}

// Each button says under its caption what it does; the page says whether its scheme is
// the one chosen.
TEST_F(Controls, EveryButtonSaysWhatItDoes) {
  auto& s = open();  // tilt stored
  seconds(0.2);
  EXPECT_EQ(s.Page, 8);
  EXPECT_TRUE(shown("Close"));
  EXPECT_TRUE(shown("race: Tilt steering")) << "the leave button starts the race, with the stored scheme";
  EXPECT_TRUE(shown("choose this"));
  EXPECT_TRUE(shown("see: Arrow buttons")) << "both arrows show the other scheme";
  next();
  frames(1);
  EXPECT_TRUE(shown("PLAY"));
  EXPECT_TRUE(shown("race: Tilt steering"));
  EXPECT_TRUE(shown("see: Tilt steering"));
  bool told = false;
  for (const auto& t : gui->drawn_texts()) told = told || t.text.rfind("Arrow buttons: Select makes it your choice", 0) == 0;
  EXPECT_TRUE(told);
  // From the options the leave button goes back to the menu, and says so.
  load("SelectControlsMenu");
  seconds(0.2);
  EXPECT_TRUE(shown("to the menu"));
}

// The pictures keep their shape (1024 x 570) and stand in the middle of the band between
// the button strip and the strip under the caption that names the chosen scheme: beside
// the band's middle on a wide screen, across it on a narrow one.
TEST_F(Controls, PanelsKeepTheirShapeInTheBandOnEveryShape) {
  for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(3840, 768), glm::ivec2(720, 1280)}) {
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    const float band = h / 100.0f * quendal::MainMenuPanel::kBandPercent, bottom = h / 100.0f * 13.020833f;
    const float width = std::min(w, band * 1024.0f / 570.0f), height = width * 570.0f / 1024.0f;
    start(size.x, size.y);
    open();
    frames(1);
    for (engine::ScreenImage* img : {tilt->image(), buttons->image()}) {
      EXPECT_NEAR(img->x, (w - width) * 0.5f, 0.05f) << size.x << "x" << size.y;
      EXPECT_NEAR(img->y, bottom + (band - height) * 0.5f, 0.05f) << size.x << "x" << size.y;
      EXPECT_NEAR(img->width, width, 0.05f) << size.x << "x" << size.y;
      EXPECT_NEAR(img->height, height, 0.05f) << size.x << "x" << size.y;
      // Clear of the strip under the caption (a quarter of the height from the top).
      EXPECT_LE(img->y + img->height, 0.75f * h + 0.05f) << size.x << "x" << size.y;
    }
  }
}

TEST_F(Controls, NextAndBackFlipThePages) {
  auto& s = open();
  seconds(0.2);
  to_page(9);
  next();
  EXPECT_EQ(s.Page, 8);
  EXPECT_TRUE(tilt->working);
  EXPECT_FALSE(buttons->working);
  EXPECT_EQ(tilt->image()->picture, tilt->MainMenuTexture);
  EXPECT_EQ(buttons->image()->picture, nullptr);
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
    store->set_int("ControllingD", 0);
    store->save();
    open();
    seconds(0.2);
    to_page(c.tilt_page ? 8 : 9);
    leave_button();
    EXPECT_EQ(e->scenes.current(), "Loading") << c.tilt_page;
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
    store->set_int("ControlSystem", c.scheme == 0 ? 2 : 0);
    store->save();
    auto& s = open();
    seconds(0.2);
    to_page(c.tilt_page ? 8 : 9);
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
  to_page(9);
  tap_at(on_picture());
  EXPECT_EQ(disk().get_int("ControlSystem"), 0);
  EXPECT_EQ(disk().get_int("ControllingD"), 88);
  EXPECT_TRUE(buttons->DAudio->is_playing());
  EXPECT_EQ(e->scenes.current(), "SelectControls");
  EXPECT_EQ(s.selA, "Select") << "captions stay";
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
    start();
    store->set_int("ControlSystem", 2);
    store->save();
    open();
    seconds(0.2);
    to_page(9);
    drag(c.starts_on ? on_picture() : off_picture(), c.ends_on ? on_picture() : off_picture());
    EXPECT_EQ(disk().get_int("ControlSystem"), c.counts ? 0 : 2) << c.starts_on << c.ends_on;
  }
}

TEST_F(Controls, AHiddenPanelTakesNoTouches) {
  open();
  frames(2);  // before the first tenth of a second: both hidden
  tap_at(on_picture());
  EXPECT_EQ(disk().get_int("ControlSystem"), 2);
  seconds(0.2);  // the tilt panel shows (tilt is stored), the button panel stays hidden
  tap_at(on_picture());
  EXPECT_EQ(disk().get_int("ControlSystem"), 2) << "only the tilt panel answered";
  EXPECT_EQ(disk().get_int("ControllingD"), 88);
}

TEST_F(Controls, ARestingFingerShowsThePressedPicture) {
  open();
  seconds(0.2);
  to_page(9);
  input->touch_down(0, touch_point(on_picture()));
  frames(1);
  EXPECT_EQ(buttons->image()->picture, buttons->MainMenuTexture);
  frames(2);
  EXPECT_EQ(buttons->image()->picture, buttons->MainMenuTextureDown);
  input->touch_up(0);
  frames(1);
  EXPECT_EQ(buttons->image()->picture, buttons->MainMenuTexture);
}

}  // namespace
