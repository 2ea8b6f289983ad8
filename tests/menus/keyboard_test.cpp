// The front-end screens by keyboard and gamepad alone: where each screen's focus starts,
// the order Tab and the arrows take, what Escape and GamepadB do on each, and the whole way
// from the boot to the loading screen with the keys only.
#include "menus/CarStore.h"
#include "menus/OrvelMainSelectorScene.h"
#include "menus/SelectControls.h"
#include "menus/VStoreLevel.h"
#include "tests/menus/MenuFixture.h"

using quendal::testing::MenuFixture;

namespace {

class Keys : public MenuFixture {
 protected:
  std::vector<std::string> tab_order(int n) {
    std::vector<std::string> order{focused()};
    for (int i = 1; i < n; ++i) {
      press(engine::Key::tab);
      order.push_back(focused());
    }
    return order;
  }
  quendal::OrvelMainSelectorScene& menu() { return *find<quendal::OrvelMainSelectorScene>("MainMenu"); }
  // A screen settled, on one of the main menu's pages when `page` is not 0.
  void open(const char* scene, int page) {
    load(scene);
    frames(3);
    if (page) {
      menu().Page = page;
      frames(2);
    }
  }
};

using Strings = std::vector<std::string>;

TEST_F(Keys, EachScreenStartsOnItsLikeliestControlAndTabsInScreenOrder) {
  struct Case {
    const char* scene;
    int page;  // main menu page, 0 for the other screens
    Strings order;
  } cases[] = {
      {"MenuReal", 1, {"Start Game", "Options", "Credits", "Quit"}},
      {"MenuReal", 2, {"Controls", "Graphics", "Audio", "Control Scheme", "speed unit", "Accessibility", "Back", "Language"}},
      {"MenuReal", 6, {"Follow on twitter", "Back"}},
      {"StoreCarsLevel", 0, {"Play Game", "Back", "<< Prev", "Next >>"}},
      {"SelectControls", 0, {"PLAY", "Select", "Next>>", "<<Back"}},
  };
  for (const Case& c : cases) {
    open(c.scene, c.page);
    EXPECT_EQ(tab_order(static_cast<int>(c.order.size()) + 1),
              [&] { Strings s = c.order; s.push_back(c.order.front()); return s; }())
        << c.scene << " page " << c.page;
  }
}

TEST_F(Keys, LevelListStartsOnContinueWithThePreselectedLevelInViewAndWalksTheRows) {
  store->set_int("QuendalHighwayLevel", 14);
  load("StoreLevelReal");
  frames(3);
  auto& list = *find<quendal::VStoreLevel>("LevelList");
  EXPECT_EQ(focused(), "Continue >>");
  // Level 15's row lies inside the scrolled view.
  float row = 0.125f * H(), view = 0.88f * H();
  float top = 14 * row - list.scrollPosition.y;
  EXPECT_GE(top, 0.0f);
  EXPECT_LE(top + row, view);

  press(engine::Key::left);
  EXPECT_EQ(focused(), "Level 15") << "the open row nearest to the left; locked rows take no focus";
  for (int i = 0; i < 3; ++i) press(engine::Key::up);
  EXPECT_EQ(focused(), "Level 12");
  press(engine::Key::enter);
  EXPECT_EQ(list.MyLevelNumber, 12);
  EXPECT_EQ(disk().get_int("LevelSelected"), 12);
  // The choice leads on to "Continue >>": Right stays there, and Return goes on.
  EXPECT_EQ(focused(), "Continue >>");
  press(engine::Key::right);
  EXPECT_EQ(focused(), "Continue >>") << "not on to \"Back\"";
  press(engine::Key::left);
  EXPECT_EQ(focused().rfind("Level ", 0), 0u) << focused();
  for (int i = 0; i < 20; ++i) press(engine::Key::gamepad_dpad_up);
  EXPECT_EQ(focused(), "Level 1");
  EXPECT_FLOAT_EQ(list.scrollPosition.y, 0.0f) << "the list followed the focus to the top";
  for (int i = 0; i < 20; ++i) press(engine::Key::down);
  EXPECT_EQ(focused(), "Level 15") << "Down stops at the last open row";
}

TEST_F(Keys, EscapeAndGamepadBGoBackOnEveryScreen) {
  struct Case {
    const char* scene;
    int page;
    const char* then_scene;
    int then_page;
  } cases[] = {
      {"MenuReal", 1, "MenuReal", 1},  // the title page has nothing to go back to
      {"MenuReal", 2, "MenuReal", 1},       {"MenuReal", 3, "MenuReal", 2},
      {"MenuReal", 4, "MenuReal", 2},       {"MenuReal", 5, "MenuReal", 2},
      {"MenuReal", 6, "MenuReal", 1},       {"StoreLevelReal", 0, "MenuReal", 1},
      {"StoreCarsLevel", 0, "StoreLevelReal", 0}, {"SelectControls", 0, "Loading", 0},
  };
  for (engine::Key key : {engine::Key::escape, engine::Key::gamepad_b}) {
    for (const Case& c : cases) {
      open(c.scene, c.page);
      // A level may load within the frames of the press: what counts is the first scene
      // the key opened.
      std::vector<std::string> loaded;
      e->scenes.on_loaded.push_back([&loaded](const std::string& scene) { loaded.push_back(scene); });
      press(key);
      e->scenes.on_loaded.pop_back();
      const std::string reached = loaded.empty() ? e->scenes.current() : loaded.front();
      EXPECT_EQ(reached, c.then_scene) << c.scene << " " << c.page << " " << engine::key_name(key);
      if (c.then_page && e->scenes.current() == std::string("MenuReal")) {
        EXPECT_EQ(menu().Page, c.then_page) << c.page << " " << engine::key_name(key);
      }
      // The loading screen's level arrives in its own time: let it, before the next case.
      for (int i = 0; i < 600 && e->scenes.current() == std::string("Loading"); ++i) frames(1);
      e->scenes.wait_for_background();
      frames(2);
    }
  }
}

TEST_F(Keys, ARatingWindowHoldsTheKeys) {
  store->set_int("QuendalHighwayLevel", 7);
  store->set_int("CountRate", 2);  // this visit is the third
  load("StoreLevelReal");
  frames(3);
  auto& list = *find<quendal::VStoreLevel>("LevelList");
  ASSERT_TRUE(list.StartA);
  EXPECT_EQ(focused(), "YES");
  press(engine::Key::enter);
  EXPECT_TRUE(list.StartB);
  EXPECT_EQ(focused(), "YES");
  press(engine::Key::escape);  // "Later"
  EXPECT_FALSE(list.StartB);
  EXPECT_EQ(e->scenes.current(), "StoreLevelReal") << "the Back key closed the window, not the screen";
  EXPECT_EQ(focused(), "Continue >>");
}

TEST_F(Keys, SlidersMoveWithLeftAndRight) {
  store->set_float("MusicV", 0.5f);
  load("MenuReal");
  frames(3);
  menu().Page = 3;
  frames(2);
  EXPECT_EQ(gui->focus().focused_entry()->slider, true) << "the music slider";
  press(engine::Key::right);
  EXPECT_FLOAT_EQ(menu().MusicV, 0.55f);
  EXPECT_FLOAT_EQ(disk().get_float("MusicV"), 0.55f) << "stored at once, as a drag would";
  press(engine::Key::down);
  press(engine::Key::gamepad_dpad_left);
  EXPECT_FLOAT_EQ(menu().AudioV, 0.95f);
}

TEST_F(Keys, PedalAndCameraKeysPressNoMenuButton) {
  // The control-scheme screen has buttons in every corner the stand-ins touch.
  load("SelectControls");
  frames(10);
  for (engine::Key k : {engine::Key::c, engine::Key::up, engine::Key::down, engine::Key::w,
                        engine::Key::s, engine::Key::gamepad_x, engine::Key::gamepad_right_trigger}) {
    input->key_down(k);
    frames(20);
    input->key_up(k);
    frames(5);
    EXPECT_EQ(e->scenes.current(), "SelectControls") << engine::key_name(k);
  }
  EXPECT_FALSE(disk().has_key("ControllingD") && disk().get_int("ControllingD") == 88);
}

TEST_F(Keys, BootToTheRaceWithTheKeysAlone) {
  load("Boot");
  frames(6);
  ASSERT_EQ(e->scenes.current(), "MenuReal");
  press(engine::Key::enter);  // "Start Game"
  ASSERT_EQ(e->scenes.current(), "StoreLevelReal");
  frames(2);
  press(engine::Key::space);  // "Continue >>"
  ASSERT_EQ(e->scenes.current(), "StoreCarsLevel");
  frames(2);
  press(engine::Key::gamepad_a);  // "Play Game"
  ASSERT_EQ(e->scenes.current(), "SelectControls");
  frames(10);
  // The level may load within the frames of the press (its sounds cost nothing to make
  // now): what counts is that PLAY went through the loading screen.
  std::vector<std::string> loaded;
  e->scenes.on_loaded.push_back([&loaded](const std::string& scene) { loaded.push_back(scene); });
  press(engine::Key::enter);  // "PLAY"
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded.front(), "Loading");
  EXPECT_EQ(disk().get_int("LevelSelected"), 1);
}

}  // namespace
