// Every front-end screen at every checked window size: no text stands out of its box
// (the font follows the box where the width rule would make it too big), and a window
// resized while a screen shows is laid out again in the next pass.
#include "engine/overlay/screen_text.h"
#include "menus/CarStore.h"
#include "menus/OrvelMainSelectorScene.h"
#include "menus/SelectControls.h"
#include "menus/VStoreLevel.h"
#include "tests/gui/text_fit.h"
#include "tests/menus/MenuFixture.h"

using quendal::testing::MenuFixture;

namespace {

class ScreenFit : public MenuFixture {
 protected:
  // Runs a pass and returns what did not fit, with the screen named.
  std::vector<std::string> check(const std::string& what) {
    frames(2);
    std::vector<std::string> faults;
    for (const std::string& f : gui_testing::layout_faults(*gui)) faults.push_back(what + ": " + f);
    EXPECT_FALSE(gui->drawn_texts().empty()) << what << " drew no text";
    return faults;
  }
};

TEST_F(ScreenFit, NoTextStandsOutOfItsBoxOnAnyScreenAtAnySize) {
  std::vector<std::string> faults;
  auto add = [&](std::vector<std::string> f) { faults.insert(faults.end(), f.begin(), f.end()); };
  for (const auto& size : gui_testing::checked_screen_sizes()) {
    start(size.w, size.h);
    const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h) + " ";
    store->set_int("QuendalHighwayLevel", 9);  // every row and car open, times stored
    store->set_float("Level4ST", 123.45f);
    store->set_float("Level4YT", 1234.56f);
    store->set_int("Level4Completed", 88);
    store->set_int("CountRate", 2);  // the rating prompt shows on this visit

    load("MenuReal");
    for (int page = 1; page <= 6; ++page) {
      find<quendal::OrvelMainSelectorScene>("MainMenu")->Page = page;
      add(check(at + "main menu page " + std::to_string(page)));
    }
    load("StoreLevelReal");
    auto* list = find<quendal::VStoreLevel>("LevelList");
    add(check(at + "level list, rating question"));
    list->StartA = false;
    list->StartB = true;
    add(check(at + "level list, rating request"));
    list->StartB = false;
    list->MyLevelNumber = 4;
    add(check(at + "level list"));
    load("StoreCarsLevel");
    for (int car = 0; car < 4; ++car) {
      find<quendal::CarStore>("CarStore")->CarSelected = car;
      add(check(at + "car store, car " + std::to_string(car)));
    }
    load("SelectControls");
    frames(10);
    add(check(at + "control schemes, buttons"));
    find<quendal::SelectControls>("SelectControls")->Page = 8;
    add(check(at + "control schemes, tilt"));
  }
  EXPECT_TRUE(faults.empty()) << [&] {
    std::string all;
    for (auto& f : faults) all += f + "\n";
    return all;
  }();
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
