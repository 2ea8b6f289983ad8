// Every front-end screen at every checked window size: no text stands out of its box
// (the font follows the box where the width rule would make it too big), and a window
// resized while a screen shows is laid out again in the next pass.
#include "engine/overlay/screen_text.h"
#include "menus/CarStore.h"
#include "menus/OrvelMainSelectorScene.h"
#include "menus/SelectControls.h"
#include "menus/VStoreLevel.h"
#include "tests/gui/languages.h"
#include "tests/gui/text_fit.h"
#include "tests/menus/MenuFixture.h"

using quendal::testing::MenuFixture;

namespace {

class ScreenFit : public MenuFixture {
 protected:
  // Runs a pass and returns what is wrong with its layout.
  std::vector<std::string> check() {
    frames(2);
    EXPECT_FALSE(gui->drawn_texts().empty()) << "a screen drew no text";
    return gui_testing::layout_faults(*gui);
  }
};

// Each language at every size (a test per language).
class ScreenFitIn : public ScreenFit, public ::testing::WithParamInterface<std::string> {};
INSTANTIATE_TEST_SUITE_P(EveryLanguage, ScreenFitIn, ::testing::ValuesIn(gui_testing::every_language()),
                         gui_testing::language_test_name);

TEST_P(ScreenFitIn, NoTextStandsOutOfItsBoxOnAnyScreenAtAnySize) {
  const gui_testing::SpokenLanguage language(GetParam());
  gui_testing::FaultList faults;
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    start(size.w, size.h);
    size.use(*device);
    const std::string at = size.name();
    store->set_int("QuendalHighwayLevel", 9);  // every row and car open, times stored
    store->set_float("Level4ST", 123.45f);
    store->set_float("Level4YT", 1234.56f);
    store->set_int("Level4Completed", 88);
    store->set_int("CountRate", 2);  // the rating prompt shows on this visit

    load("MenuReal");
    for (int page = 1; page <= 8; ++page) {
      find<quendal::OrvelMainSelectorScene>("MainMenu")->Page = page;
      faults.add(at + "main menu page " + std::to_string(page), check());
    }
    // The key binding page: its list, waiting for a key, and a refused key's line.
    find<quendal::OrvelMainSelectorScene>("MainMenu")->Page = 9;
    faults.add(at + "keys and buttons", check());
    auto press = [&](engine::Key k) {
      input->key_down(k);
      frames(1);
      input->key_up(k);
    };
    press(engine::Key::enter);
    faults.add(at + "keys and buttons, waiting for a key", check());
    press(engine::Key::w);  // the accelerator's: refused
    faults.add(at + "keys and buttons, a key refused", check());
    load("StoreLevelReal");
    auto* list = find<quendal::VStoreLevel>("LevelList");
    faults.add(at + "level list, rating question", check());
    list->StartA = false;
    list->StartB = true;
    faults.add(at + "level list, rating request", check());
    list->StartB = false;
    list->MyLevelNumber = 4;
    faults.add(at + "level list", check());
    load("StoreCarsLevel");
    for (int car = 0; car < 4; ++car) {
      find<quendal::CarStore>("CarStore")->CarSelected = car;
      faults.add(at + "car store, car " + std::to_string(car), check());
    }
    load("SelectControls");
    frames(10);
    faults.add(at + "control schemes, buttons", check());
    find<quendal::SelectControls>("SelectControls")->Page = 8;
    faults.add(at + "control schemes, tilt", check());
  }
  EXPECT_TRUE(faults.empty()) << faults.text();
}

// The game's name stands clear above "Start Game" on every shape (on a wide screen its
// size, set by the width, reached down onto the button).
TEST_F(ScreenFit, TheTitleStandsClearOfStartGame) {
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    start(size.w, size.h);
    size.use(*device);
    load("MenuReal");
    frames(3);
    engine::Rect title, start_game;
    for (const auto& t : gui->drawn_texts())
      if (t.text == "QUENDAL") title = t.drawn;
    for (const auto& c : gui->drawn_controls())
      if (c.text == "Start Game") start_game = c.rect;
    ASSERT_GT(title.height, 0.0f) << size.name();
    ASSERT_GT(start_game.height, 0.0f) << size.name();
    // A clear gap, not the title's glyphs resting on the button's edge.
    EXPECT_GE(start_game.y - title.y_max(), 0.03f * static_cast<float>(size.h)) << size.name();
  }
}

TEST_F(ScreenFit, AResizedWindowIsLaidOutAgainAtOnce) {
  load("StoreCarsLevel");
  frames(2);
  auto play_button = [&] {
    for (const engine::FocusEntry& f : gui->focus().controls())
      if (f.text == "Play Game") return f.rect;
    return engine::Rect{};
  };
  EXPECT_FLOAT_EQ(play_button().x, 0.3f * 1024);
  device->set_headless_screen_size(2400, 1080);
  frames(1);
  EXPECT_FLOAT_EQ(play_button().x, 0.3f * 2400);
  EXPECT_FLOAT_EQ(play_button().y, 0.84f * 1080);
  EXPECT_TRUE(gui_testing::layout_faults(*gui).empty());

  // The game's name over the title page follows too.
  load("MenuReal");
  frames(2);
  device->set_headless_screen_size(720, 1280);
  frames(1);
  const engine::ScreenText* title = find<engine::ScreenText>("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->pixel_offset.x, 360.0f);
  EXPECT_FLOAT_EQ(title->pixel_offset.y, 0.895f * 1280);
  EXPECT_EQ(title->font_size, 59);
}

}  // namespace
