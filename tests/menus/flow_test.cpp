// The way from the boot to a race, played with touches: the boot opens the main menu,
// "Start Game" the level list, level 2 is chosen, "Continue >>" opens the car store,
// "Play Game" the control-scheme screen the first time (its "PLAY" the loading screen) and
// the loading screen itself after that, and the loader asks for "Level2".
#include "menus/CarStore.h"
#include "menus/TextRescale.h"
#include "menus/VStoreLevel.h"
#include "shell/Manager.h"
#include "tests/menus/MenuFixture.h"

using quendal::testing::MenuFixture;

namespace {

class Flow : public MenuFixture {};

TEST_F(Flow, BootToTheSecondLevel) {
  // A player who has finished the first level.
  store->set_int("QuendalHighwayLevel", 1);
  store->save();
  int level_builds = 0;
  e->scenes.catalogue.add("Level2", {nullptr, [&](engine::Engine& en, std::shared_ptr<void>) {
                                       ++level_builds;
                                       en.world.create("Main");
                                     }});

  load("Boot");
  frames(1);
  ASSERT_EQ(e->scenes.current(), "MenuReal");
  frames(5);
  tap_frac(0.25f, 0.22f, 0.5f, 0.15f);  // "Start Game"
  ASSERT_EQ(e->scenes.current(), "StoreLevelReal");
  frames(2);
  auto* list = find<quendal::VStoreLevel>("LevelList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->MyLevelNumber, 2) << "the first level not yet completed is preselected";

  // Level 1 first, then level 2, each by its row.
  engine::Rect view = frac(0.05f, 0.12f, 0.4f, 0.88f);
  float row = 0.125f * H();
  tap_at({view.x + 0.1f * W(), view.y + row * 0.5f});
  EXPECT_EQ(list->MyLevelNumber, 1);
  tap_at({view.x + 0.1f * W(), view.y + row * 1.5f});
  EXPECT_EQ(list->MyLevelNumber, 2);
  EXPECT_EQ(disk().get_int("LevelSelected"), 2);

  tap_frac(0.6f, 0.82f, 0.4f, 0.18f);  // "Continue >>"
  ASSERT_EQ(e->scenes.current(), "StoreCarsLevel");
  frames(2);
  auto* store_screen = find<quendal::CarStore>("CarStore");
  ASSERT_NE(store_screen, nullptr);
  EXPECT_EQ(store_screen->CarSelected, 0);

  tap_frac(0.3f, 0.84f, 0.4f, 0.16f);  // "Play Game"
  ASSERT_EQ(e->scenes.current(), "SelectControls") << "the first race starts from the control schemes";
  frames(10);
  tap_frac(0.8f, 0.0f, 0.2f, 0.12f);  // "PLAY"
  ASSERT_EQ(e->scenes.current(), "Loading");
  EXPECT_EQ(disk().get_int("ControllingD"), 88);
  auto* loader = find<quendal::Manager>("Manager");
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->LevelName, "Level2");
  EXPECT_NE(find<quendal::TextRescale>("Loading Text"), nullptr) << "the loading screen is dressed";
  engine::PrefStore d = disk();
  EXPECT_EQ(d.get_int("SelectedCar"), 0);
  EXPECT_EQ(d.get_int("ABS"), 2);
  EXPECT_EQ(d.get_int("TC"), 8);
  EXPECT_EQ(d.get_int("ESP"), 8);

  ASSERT_TRUE(reach("Level2"));
  EXPECT_EQ(level_builds, 1);
  frames(2);
  EXPECT_EQ(e->world.find_with_tag("MenuMusic"), nullptr) << "the menu music ends with the loading";

  // The next race goes straight from "Play Game" to the loading screen.
  load("StoreCarsLevel");
  frames(2);
  tap_frac(0.3f, 0.84f, 0.4f, 0.16f);
  EXPECT_EQ(e->scenes.current(), "Loading");
}

}  // namespace
