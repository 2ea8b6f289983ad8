// The level list: levels open in order from "QuendalHighwayLevel", the chosen level goes
// to "LevelSelected", the status box shows the times only for a completed level, the
// rate prompt comes on every third visit once seven levels are done, and the list
// scrolls and flings with the finger.
#include <algorithm>
#include <limits>

#include "menus/GameLinks.h"
#include "menus/MenuScreen.h"
#include "menus/StoreLevel.h"
#include "menus/VStoreLevel.h"
#include "shell/OwnBest.h"
#include "tests/menus/MenuFixture.h"

using quendal::VStoreLevel;
using quendal::testing::MenuFixture;

namespace {

class LevelList : public MenuFixture {
 protected:
  VStoreLevel& open() {
    load("StoreLevelReal");
    frames(1);
    auto* l = find<VStoreLevel>("LevelList");
    EXPECT_NE(l, nullptr);
    return *l;
  }
  // The row of level i inside the list, on screen, with the list scrolled to the top
  // first (it opens with the preselected level in view).
  void tap_row(int i) {
    engine::Rect view = frac(0.05f, 0.12f, 0.4f, 0.88f);
    float row = 0.125f * H();
    find<VStoreLevel>("LevelList")->scrollPosition.y = 0.0f;
    tap_at({view.x + 0.1f * W(), view.y + (i - 1) * row + row * 0.5f});
  }
  // The same for any row: the list is scrolled as far as it goes toward the row first.
  void tap_row_in_view(int i) {
    engine::Rect view = frac(0.05f, 0.12f, 0.4f, 0.88f);
    float row = 0.125f * H();
    auto& list = *find<VStoreLevel>("LevelList");
    list.scrollPosition.y = (i - 1) * row;
    frames(2);  // the view holds the offset to what it can show
    float scroll = list.scrollPosition.y;
    tap_at({view.x + 0.1f * W(), view.y + (i - 1) * row - scroll + row * 0.5f});
  }
  void complete(int levels) {
    store->set_int("QuendalHighwayLevel", levels);
    for (int n = 1; n <= levels; ++n) store->set_int("Level" + std::to_string(n) + "Completed", 88);
  }
  void yes() { tap_frac(0.05f, 0.8f, 0.4f, 0.12f); }
  void no() { tap_frac(0.55f, 0.8f, 0.4f, 0.12f); }
};

TEST_F(LevelList, FreshInstallOpensLevelOneOnly) {
  auto& l = open();
  EXPECT_EQ(l.levelsCompleted, 0);
  EXPECT_EQ(l.Circulation, 1);
  EXPECT_EQ(l.MyLevelNumber, 1);
  EXPECT_EQ(l.numRows, 31);
  EXPECT_EQ(disk().get_int("LevelSelected"), 1);
  tap_row(2);
  EXPECT_EQ(l.MyLevelNumber, 1) << "a locked row changes nothing";
  EXPECT_FALSE(l.DAudio->is_playing()) << "and plays no click";
}

TEST_F(LevelList, CompletedLevelsOpenTheNextAndPreselectIt) {
  complete(6);
  auto& l = open();
  EXPECT_EQ(l.Circulation, 7);
  EXPECT_EQ(l.MyLevelNumber, 7);
  EXPECT_EQ(disk().get_int("LevelSelected"), 7);
  tap_row(3);
  EXPECT_EQ(l.MyLevelNumber, 3);
  EXPECT_TRUE(l.DAudio->is_playing());
  EXPECT_EQ(disk().get_int("LevelSelected"), 3);
  l.MyLevelNumber = 7;
  tap_row(8);
  EXPECT_EQ(l.MyLevelNumber, 7) << "row 8 is locked";
  EXPECT_EQ(disk().get_int("LevelSelected"), 3);
}

TEST_F(LevelList, StoredProgressOutOfRangeStillLeavesAPlayableLevel) {
  // A damaged or hand-edited file: the list stores only levels the game has, and after
  // the last level that level stays open and selected.
  struct Case {
    int stored;
    int open;  // rows open, and the level preselected
  } cases[] = {{-4, 1}, {std::numeric_limits<int>::min(), 1}, {29, 30}, {30, 30},
               {31, 30}, {1000, 30}, {std::numeric_limits<int>::max(), 30}};
  for (auto c : cases) {
    store->set_int("QuendalHighwayLevel", c.stored);
    store->set_int("RateGame", 99);  // no rating prompt over the list
    store->save();
    start();  // what the file holds, read back
    auto& l = open();
    EXPECT_EQ(l.Circulation, c.open) << c.stored;
    EXPECT_EQ(l.MyLevelNumber, c.open) << c.stored;
    EXPECT_EQ(disk().get_int("LevelSelected"), c.open) << c.stored;
    // The row of the level just opened takes a tap.
    l.MyLevelNumber = c.open == 1 ? 2 : 1;
    tap_row_in_view(c.open);
    EXPECT_EQ(l.MyLevelNumber, c.open) << c.stored;
    EXPECT_EQ(disk().get_int("LevelSelected"), c.open) << c.stored;
    tap_frac(0.6f, 0.82f, 0.4f, 0.18f);
    frames(1);
    EXPECT_EQ(e->scenes.current(), "StoreCarsLevel") << c.stored;
  }
}

TEST_F(LevelList, TheRowOfTheLevelJustOpenedTakesATap) {
  // A race on level 4 has just been finished: level 5 opened, and its row answers.
  complete(4);
  store->save();
  auto& l = open();
  tap_row(2);
  ASSERT_EQ(l.MyLevelNumber, 2);
  tap_row(5);
  EXPECT_EQ(l.MyLevelNumber, 5);
  EXPECT_EQ(disk().get_int("LevelSelected"), 5);
  tap_row(6);
  EXPECT_EQ(l.MyLevelNumber, 5) << "the row after it is still locked";
}

TEST_F(LevelList, AVisitCountAtTheTopOfTheRangeStartsAgain) {
  complete(7);
  store->set_int("CountRate", std::numeric_limits<int>::max());
  store->save();
  start();
  auto& l = open();
  EXPECT_EQ(l.rateCount, 1);
  EXPECT_EQ(disk().get_int("CountRate"), 1);
  EXPECT_FALSE(l.StartA);
}

TEST_F(LevelList, OpenRowsShowWhetherTheyAreDoneAndTheirBest) {
  complete(3);
  store->set_float("Level2ST", 45.5f);
  auto& l = open();
  frames(1);
  auto shown = [&](const std::string& text) {
    for (const auto& t : gui->drawn_texts())
      if (t.text == text) return true;
    return false;
  };
  EXPECT_TRUE(shown("0:45.50")) << "level 2, done, with its best";
  EXPECT_TRUE(shown("new")) << "level 4, open and not done";
  EXPECT_TRUE(shown("Level 4"));
  EXPECT_EQ(l.MyLevelNumber, 4);
  // The chosen row is drawn in its own look; choosing another moves it.
  const engine::GuiStyle* chosen = gui->skin().find("ChosenRowButton");
  ASSERT_NE(chosen, nullptr);
  EXPECT_NE(chosen->normal.background_top, gui->skin().find("RowButton")->normal.background_top);
}

// The rows' paddings follow the window from the skin's own on every visit: a visit at a
// small window does not leave its smaller paddings as the next visit's starting point.
TEST_F(LevelList, RowPaddingsDoNotShrinkFromVisitToVisit) {
  auto padding = [&] {
    open();
    frames(1);
    return gui->skin().find("RowStatus")->padding.left;
  };
  start(1024, 768);
  const float design = padding();
  start(320, 240);
  const float small = padding();
  EXPECT_LT(small, design);
  for (int visit = 0; visit < 3; ++visit) EXPECT_FLOAT_EQ(padding(), small) << "visit " << visit;
  start(1024, 768);
  EXPECT_FLOAT_EQ(padding(), design);
}

TEST_F(LevelList, StatusBoxShowsTimesOnlyForACompletedLevel) {
  store->set_float("Level3ST", 45.5f);
  store->set_float("Level3YT", 52.0f);
  store->set_int("Level3Completed", 88);
  store->set_float("Level4ST", 61.25f);
  store->set_float("Level4YT", 70.0f);
  store->set_int("Level4Completed", 87);
  auto& l = open();
  struct Case {
    int level;
    const char* text;
  } cases[] = {
      {3, "LEVEL  3\n\nStatus : Completed\n\nBest Time : 0:45.50\n\nYour Time : 0:52.00"},
      {4, "LEVEL  4\n\nStatus : Incomplete\n\nBest Time : 1:01.25\n\nYour Time : NA "},
      {9, "LEVEL  9\n\nStatus : Incomplete\n\nBest Time : 3:20.00\n\nYour Time : NA "},
  };
  for (auto c : cases) {
    l.MyLevelNumber = c.level;
    frames(1);
    EXPECT_EQ(l.BoxInfo, c.text) << c.level;
  }
  l.MyLevelNumber = 9;
  frames(1);
  EXPECT_FLOAT_EQ(l.BestTime, 200.0f);
  EXPECT_FLOAT_EQ(l.YourTime, 0.0f);
}

TEST_F(LevelList, ContinueAndBack) {
  struct Case {
    int chosen;
    const char* button;
    const char* scene;
  } cases[] = {{2, "Continue", "StoreCarsLevel"}, {30, "Continue", "StoreCarsLevel"},
               {31, "Continue", "StoreLevelReal"}, {0, "Continue", "StoreLevelReal"},
               {101, "Continue", "StoreLevelReal"}, {5, "Back", "MenuReal"}};
  for (auto c : cases) {
    start();
    auto& l = open();
    l.MyLevelNumber = c.chosen;
    if (std::string(c.button) == "Back")
      tap_frac(0.8f, -0.03f, 0.2f, 0.15f);
    else
      tap_frac(0.6f, 0.82f, 0.4f, 0.18f);
    frames(1);
    EXPECT_EQ(e->scenes.current(), c.scene) << c.chosen << " " << c.button;
  }
}

TEST_F(LevelList, RatePromptEveryThirdVisitWithSevenLevelsDone) {
  struct Case {
    int levels;
    int count_before;
    bool shown;
  } cases[] = {{6, 2, false}, {6, 5, false}, {7, 2, true}, {7, 3, false}, {7, 5, true}, {12, 8, true}, {7, 0, false}};
  for (auto c : cases) {
    start();
    complete(c.levels);
    store->set_int("CountRate", c.count_before);
    auto& l = open();
    EXPECT_EQ(l.rateCount, c.count_before + 1);
    EXPECT_EQ(disk().get_int("CountRate"), c.count_before + 1);
    EXPECT_EQ(l.StartA, c.shown) << c.levels << " levels, visit " << c.count_before + 1;
  }
}

TEST_F(LevelList, AgreeingToRateOpensTheStorePageAndEndsTheCount) {
  complete(7);
  store->set_int("CountRate", 2);
  auto& l = open();
  ASSERT_TRUE(l.StartA);
  tap_row(1);
  EXPECT_EQ(l.MyLevelNumber, 8) << "the prompt covers the screen and takes the finger";
  yes();
  EXPECT_FALSE(l.StartA);
  EXPECT_TRUE(l.StartB);
  yes();
  EXPECT_FALSE(l.StartB);
  ASSERT_FALSE(quendal::game_links().store_page.empty());
  EXPECT_EQ(opened_addresses(), std::vector<std::string>{quendal::game_links().store_page});
  engine::PrefStore d = disk();
  EXPECT_EQ(d.get_int("RatedApp"), 8);
  EXPECT_EQ(d.get_int("RateGame"), 99);
  for (int visit = 0; visit < 4; ++visit) {
    start();
    auto& again = open();
    EXPECT_FALSE(again.StartA);
  }
  EXPECT_EQ(disk().get_int("CountRate"), 3) << "no longer counted";
}

TEST_F(LevelList, AStorePageThatCannotBeOpenedIsNoRating) {
  browser_ends_with(4);  // xdg-open found no browser
  complete(7);
  store->set_int("CountRate", 2);
  store->set_int("RateGame", 0);
  auto& l = open();
  ASSERT_TRUE(l.StartA);
  yes();
  yes();
  EXPECT_FALSE(l.StartB);
  EXPECT_EQ(opened_addresses(), std::vector<std::string>{quendal::game_links().store_page});
  engine::PrefStore d = disk();
  EXPECT_EQ(d.get_int("RateGame"), 0);
  EXPECT_FALSE(d.has_key("RatedApp"));
  // The visits go on being counted, and the prompt comes back on the third.
  bool shown = false;
  for (int visit = 0; visit < 3; ++visit) {
    start();
    shown = shown || open().StartA;
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(disk().get_int("CountRate"), 6);
}

TEST_F(LevelList, DecliningOnlyClosesThePrompt) {
  struct Case {
    bool second_window;
  } cases[] = {{false}, {true}};
  for (auto c : cases) {
    start();
    complete(7);
    store->set_int("CountRate", 2);
    auto& l = open();
    if (c.second_window) {
      yes();
      no();  // "Later"
      EXPECT_FALSE(l.StartB);
    } else {
      no();
      EXPECT_FALSE(l.StartA);
      EXPECT_FALSE(l.StartB);
    }
    EXPECT_FALSE(disk().has_key("RatedApp"));
    EXPECT_NE(disk().get_int("RateGame"), 99);
    EXPECT_TRUE(opened_addresses().empty());
  }
}

TEST_F(LevelList, ListFollowsTheFingerAndFlingsToRest) {
  // A release at 600 pixels a second slows linearly to rest over the inertia time.
  struct Case {
    float inertia, travel;
  } cases[] = {{1.0f, 300.0f}, {0.5f, 150.0f}, {2.0f, 600.0f}};
  for (auto c : cases) {
    start();
    auto& l = open();
    l.inertiaDuration = c.inertia;
    engine::Rect view = frac(0.05f, 0.12f, 0.4f, 0.88f);
    glm::vec2 p{view.x + 0.02f * W(), view.y + view.height - 20.0f};
    // Up the screen at 10 pixels a frame: 600 pixels a second.
    input->touch_down(0, touch_point(p));
    frames(1);
    for (int i = 1; i <= 20; ++i) {
      input->touch_move(0, touch_point(p - glm::vec2(0, 10.0f * i)));
      frames(1);
    }
    EXPECT_NEAR(l.scrollPosition.y, 200.0f, 0.5f) << "the list followed the finger";
    input->touch_up(0);
    frames(1);
    EXPECT_NEAR(l.scrollVelocity, 600.0f, 1.0f);
    float released = l.scrollPosition.y;
    seconds(c.inertia + 0.5);
    EXPECT_EQ(l.scrollVelocity, 0.0f) << "at rest after " << c.inertia << " s";
    EXPECT_NEAR(l.scrollPosition.y - released, c.travel, c.travel * 0.05f) << c.inertia;
  }
}

TEST_F(LevelList, ANewTouchStopsAFling) {
  auto& l = open();
  l.scrollVelocity = 600.0f;
  l.timeTouchPhaseEnded = e->clock.time();
  frames(10);
  float moving = l.scrollPosition.y;
  EXPECT_GT(moving, 50.0f);
  input->touch_down(0, touch_point(frac(0.06f, 0.9f, 0, 0).position()));
  frames(1);
  EXPECT_EQ(l.scrollVelocity, 0.0f);
  frames(10);
  EXPECT_NEAR(l.scrollPosition.y, moving, 1e-3f);
}

TEST_F(LevelList, StartPutsTheTimeRateBackAndTakesTheClickVolume) {
  e->clock.set_time_rate(0.0f);
  store->set_float("AudioV", 0.35f);
  auto& l = open();
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  EXPECT_FLOAT_EQ(l.DAudio->volume, 0.35f);
  EXPECT_FLOAT_EQ(l.C, 0.9f * W());
  EXPECT_FLOAT_EQ(l.Q2, 0.8f * H());
  EXPECT_EQ(l.windowRect, frac(0, 0, 1, 1));
}

}  // namespace

namespace {

// The older list: four fixed level buttons and "Continue" to the older menu.
class OldList : public MenuFixture {};

TEST_F(OldList, ButtonsLoadTheirFixedScenes) {
  std::vector<std::string> built;
  for (const char* name : {"Menu", "Level02", "Level03", "Level04", "Level05"})
    e->scenes.catalogue.add(name, {nullptr, [&built, name](engine::Engine&, std::shared_ptr<void>) { built.push_back(name); }});
  e->scenes.catalogue.add("OldList", {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                        auto& l = en.world.create("StoreLevel").add<quendal::StoreLevel>();
                                        l.GuiskNormal = l.GuiskRetina = quendal::menu::menu_skin("menu_normal");
                                      }});
  struct Case {
    glm::vec2 centre;  // fractions of the screen
    const char* scene;
  } cases[] = {{{0.84f, 0.86f}, "Menu"},
               {{0.05f, 0.16f}, "Level02"},   // 0.18 H wide, from the list's top
               {{0.14f, 0.46f}, "Level03"},
               {{0.14f, 0.58f}, "Level04"},
               {{0.14f, 0.70f}, "Level05"}};
  for (auto c : cases) {
    load("OldList");
    frames(1);
    tap_at({c.centre.x * W(), c.centre.y * H()});
    frames(1);
    ASSERT_FALSE(built.empty()) << c.scene;
    EXPECT_EQ(built.back(), c.scene);
  }
}

// The status box names the level's target and the player's own best apart: before any
// race the designed time is the target, not a best; a finish slower than the target is
// the player's best all the same (the "Best Time" the limit counts from stays).
TEST_F(LevelList, TheTargetAndThePlayersBestAreNamedApart) {
  complete(2);
  store->set_float("Level3ST", 35.0f);  // the designed time the boot stored
  auto& l = open();
  ASSERT_GT(l.DesignedTimes.size(), 3u) << "the boot table's designed times";
  l.DesignedTimes[3] = 35.0f;
  l.MyLevelNumber = 3;
  frames(1);
  auto shown = [&](const std::string& text) {
    for (const auto& t : gui->drawn_texts())
      if (t.text == text) return true;
    return false;
  };
  EXPECT_TRUE(shown("Target : 0:35.00\nYour best : none yet"));
  EXPECT_EQ(l.target_and_best(3), "Target : 0:35.00\nYour best : none yet");
  // A finish in 39.66 s, as the race stores it.
  store->set_float("Level3YT", 39.66f);
  store->set_float("Level3PB", 39.66f);
  store->set_int("Level3Completed", 88);
  frames(1);
  EXPECT_EQ(l.target_and_best(3), "Target : 0:35.00\nYour best : 0:39.66");
  EXPECT_TRUE(shown("0:39.66")) << "the row shows the player's own best";
  EXPECT_NE(l.BoxInfo.find("Best Time : 0:35.00"), std::string::npos) << "the box's own text stays";
}

// A best driven with the steering help is marked beside the time, on its row and in the
// box, with the line that says so; a plain finish as fast or faster is the best shown from
// then on, unmarked, and a slower plain finish leaves the help's best shown. Finishes are
// kept as the race keeps them.
TEST_F(LevelList, ABestWithTheSteeringHelpIsMarkedUntilAPlainOneMatchesIt) {
  complete(3);
  auto& l = open();
  l.DesignedTimes.assign(l.DesignedTimes.size(), 0.0f);  // no target line: the best alone
  l.MyLevelNumber = 3;
  auto row_shown = [&](const std::string& text) {
    frames(1);
    for (const auto& t : gui->drawn_texts())
      if (t.text == text) return true;
    return false;
  };
  struct Finish {
    float seconds;
    bool assisted;
    const char* row;  // the row's text after it
    const char* box;  // the box's best line after it
  };
  const Finish finishes[] = {
      {41.0f, true, "0:41.00 *", "Your best : 0:41.00 *\n* with the steering assist"},
      {43.0f, false, "0:41.00 *", "Your best : 0:41.00 *\n* with the steering assist"},
      {40.0f, true, "0:40.00 *", "Your best : 0:40.00 *\n* with the steering assist"},
      {40.0f, false, "0:40.00", "Your best : 0:40.00"},
      {38.0f, true, "0:38.00 *", "Your best : 0:38.00 *\n* with the steering assist"},
      {37.5f, false, "0:37.50", "Your best : 0:37.50"},
  };
  for (const Finish& f : finishes) {
    quendal::record_own_best(*store, "Level3", f.seconds, f.assisted);
    EXPECT_TRUE(row_shown(f.row)) << f.seconds << (f.assisted ? " with the help" : " plain");
    EXPECT_EQ(l.target_and_best(3), f.box) << f.seconds << (f.assisted ? " with the help" : " plain");
  }
  // The plain best is kept under the key it always had, the help's beside it.
  EXPECT_FLOAT_EQ(store->get_float("Level3PB"), 37.5f);
  EXPECT_FLOAT_EQ(store->get_float("Level3PBAssisted"), 38.0f);
}

}  // namespace
