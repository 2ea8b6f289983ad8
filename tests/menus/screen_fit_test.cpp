// Every front-end screen at every checked window size: no text stands out of its box
// (the font follows the box where the width rule would make it too big), and a window
// resized while a screen shows is laid out again in the next pass.
#include <map>

#include "engine/overlay/screen_text.h"
#include "engine/text/texts.h"
#include "menus/CarStore.h"
#include "menus/OrvelMainSelectorScene.h"
#include "menus/SelectControls.h"
#include "menus/VStoreLevel.h"
#include "shell/AccessSettings.h"
#include "tests/fixtures/FitCase.h"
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

// Each language at every window size, at each text size (a test per language and text size).
class ScreenFitIn : public ScreenFit, public ::testing::WithParamInterface<quendal::testing::FitCase> {};
INSTANTIATE_TEST_SUITE_P(EveryLanguage, ScreenFitIn, ::testing::ValuesIn(quendal::testing::every_fit_case()),
                         quendal::testing::fit_case_name);

TEST_P(ScreenFitIn, NoTextStandsOutOfItsBoxOnAnyScreenAtAnySize) {
  const gui_testing::SpokenLanguage language(GetParam().language);
  gui_testing::FaultList faults;
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    start(size.w, size.h);
    size.use(*device);
    quendal::testing::use_text_size(*e, *store, GetParam().percent);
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

// A larger text size makes the texts larger where they have room: on each screen at
// 1280 x 720, no text is smaller at 200 % than at 100 %, and at least half of them are a
// quarter larger or more (the buttons' heights hold most captions to 1.3 to 1.7 times;
// a text that already filled its box keeps its size). The size follows the Access page's
// slider the moment it moves.
TEST_F(ScreenFit, ALargerTextSizeMakesTheTextsLarger) {
  using Sizes = std::map<std::string, float>;
  auto sizes_at = [&](int percent) {
    start(1280, 720);
    quendal::testing::use_text_size(*e, *store, percent);
    std::map<std::string, Sizes> screens;
    auto take = [&](const std::string& screen) {
      frames(2);
      for (const auto& t : gui->drawn_texts()) screens[screen].emplace(t.text, t.font_size);
    };
    load("MenuReal");
    for (int page = 1; page <= 2; ++page) {
      find<quendal::OrvelMainSelectorScene>("MainMenu")->Page = page;
      take("main menu page " + std::to_string(page));
    }
    load("StoreLevelReal");
    take("level list");
    load("StoreCarsLevel");
    take("car store");
    return screens;
  };
  const auto before = sizes_at(100);
  const auto after = sizes_at(200);
  for (const auto& [screen, texts] : before) {
    int grown = 0;
    for (const auto& [text, size] : texts) {
      ASSERT_TRUE(after.at(screen).count(text)) << screen << ": \"" << text << "\"";
      const float larger = after.at(screen).at(text);
      EXPECT_GE(larger, size) << screen << ": \"" << text << "\"";
      grown += larger >= 1.25f * size;
    }
    EXPECT_GE(2 * grown, static_cast<int>(texts.size())) << screen << ": " << grown << " of " << texts.size();
  }

  // The slider on the Access page: the page's own texts grow as it moves to 200 %.
  start(1280, 720);
  quendal::testing::use_text_size(*e, *store, 100);
  load("MenuReal");
  auto& menu = *find<quendal::OrvelMainSelectorScene>("MainMenu");
  menu.Page = 2;
  frames(1);
  tap_frac(0.01f, 0.86f, 0.24f, 0.12f);
  ASSERT_EQ(menu.Page, 8);
  frames(1);
  auto back_size = [&] {
    for (const auto& t : gui->drawn_texts())
      if (t.text == engine::text_of("common.back")) return t.font_size;
    return 0.0f;
  };
  const float small = back_size();
  ASSERT_GT(small, 0.0f);
  const engine::Rect track = frac(0.1f, 0.72f, 0.8f, 0.11f);
  tap_at({track.x_max() - 2.0f, track.center().y});
  frames(1);
  EXPECT_EQ(store->get_int(quendal::AccessSettings::kTextSize), 200);
  EXPECT_GE(back_size(), 1.25f * small);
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
