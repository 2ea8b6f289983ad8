// The car store: the detail texts, which car it opens on, stepping through the cars,
// what "Play Game" stores (the best unlocked car when a locked one is on show, and the
// assists), the popup upkeep, the skin, the glide of the view and the menu music.
#include "menus/CarStore.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/car_data.h"
#include "tests/menus/MenuFixture.h"

using quendal::CarStore;
using quendal::testing::MenuFixture;

namespace {

// Plays the car store as a player would, in a headless game, and checks what it shows and what it
// leaves in the preference file. A test puts preference keys in place, calls open() to load the
// scene and fetch the store component, then taps buttons or sets fields, and reads the saved
// result through disk(). Tests with several cases call start() for each: that begins a new run on
// the same preference file, so saved keys carry over while the component from the earlier open()
// does not. Keys must be set after start() and before open(), because the store takes its state
// from them as it opens.
class Store : public MenuFixture {
 protected:
  // The frame after the load lets the store set itself up before it is handed out, so callers can
  // check its fields right away.
  CarStore& open() {
    load("StoreCarsLevel");
    frames(1);
    auto* s = find<CarStore>("CarStore");
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // The four taps below take button rectangles as fractions of the screen and touch their centres.
  // Each tap runs two frames, finger down and finger up, so its effect can be checked as soon as
  // it returns.
  void prev() { tap_frac(0.0f, 0.77f, 0.27f, 0.122f); }
  void next() { tap_frac(0.734f, 0.77f, 0.27f, 0.122f); }
  void play() { tap_frac(0.3f, 0.84f, 0.4f, 0.16f); }
  // This rectangle starts above the top edge, but its centre is at -0.03 + 0.15 / 2 = 0.045 of the
  // height, which is on the screen.
  void back() { tap_frac(0.8f, -0.03f, 0.2f, 0.15f); }
};

TEST(CarStoreTexts, DetailLinesAreLaidOutInTheirFields) {
  // The whole text is compared, so the number of spaces in each field is part of what is checked.
  // The second argument decides the last line: SELECTED for an open car, LOCKED for a closed one.
  EXPECT_EQ(CarStore::car_details(0, true),
            "Car Details\n"
            "Name :       Turbo Van\n"
            "Power :          1250 cc\n"
            "Weight :        1500 Kg\n"
            "Drive :       FWD [2x2]\n"
            "Unlocks :       Level 01\n"
            "SELECTED");
  struct Case {
    int car;
    const char* name_line;
  } cases[] = {{1, "Name :       Turbo SUV\n"},
               {2, "Name :     Military Car\n"},
               {3, "Name :    Black Cobra\n"}};
  for (auto c : cases) {
    std::string text = CarStore::car_details(c.car, false);
    EXPECT_NE(text.find(std::string("Car Details\n") + c.name_line), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nLOCKED")) << text;
  }
}

// Car n opens at 3 * n finished levels. The cases sit on and just under the limits, such as 2 and
// 3 or 8 and 9, and a negative count must still leave the first car open.
TEST(CarStoreTexts, CarsOpenAtThreeSixAndNineLevels) {
  struct Case {
    int levels;
    bool open[4];
  } cases[] = {{0, {true, false, false, false}}, {2, {true, false, false, false}},
               {3, {true, true, false, false}},  {6, {true, true, true, false}},
               {8, {true, true, true, false}},   {9, {true, true, true, true}},
               {-5, {true, false, false, false}}};
  for (auto c : cases)
    for (int car = 0; car < 4; ++car) EXPECT_EQ(CarStore::unlocked(car, c.levels), c.open[car]) << c.levels << " " << car;
}

TEST_F(Store, FreshInstallOpensOnTheVanAndStoresItWhateverIsOnShow) {
  auto& s = open();
  EXPECT_EQ(s.CarSelected, 0);
  EXPECT_TRUE(s.turboVan.ends_with("\nSELECTED"));
  for (const std::string* t : {&s.suv, &s.hummer, &s.superCar}) EXPECT_TRUE(t->ends_with("\nLOCKED")) << *t;
  next();
  next();
  ASSERT_EQ(s.CarSelected, 2);
  // Called directly because a tap would run two frames and the scene would have changed before
  // CarSelected could be read.
  s.StartPlaying();  // what "Play Game" does; the scene changes at the end of the frame
  EXPECT_EQ(s.CarSelected, 0) << "the store shows the car it stored before it leaves";
  frames(1);
  EXPECT_EQ(e->scenes.current(), "SelectControls") << "the first race starts from the control schemes";
  EXPECT_EQ(disk().get_int("SelectedCar"), 0);
  // Car 0 could also be what a missing key reads as, so the key's presence is checked as well.
  EXPECT_TRUE(disk().has_key("SelectedCar"));
}

TEST_F(Store, PlayGameStoresTheCarOnShowOrTheBestUnlockedOne) {
  struct Case {
    int levels;
    int opens_on;
    int shown;
    int stored;
  } cases[] = {{7, 2, 3, 2}, {7, 2, 1, 1}, {7, 2, 0, 0}, {9, 3, 3, 3}, {12, 3, 1, 1}, {3, 1, 2, 1},
               // Each threshold's edge, a locked car on show: the best car just earned.
               {2, 0, 1, 0}, {3, 1, 3, 1}, {5, 1, 2, 1}, {6, 2, 3, 2}, {8, 2, 3, 2}, {9, 3, 0, 0}};
  for (auto c : cases) {
    start();
    store->set_int("QuendalHighwayLevel", c.levels);
    store->set_int("ControllingD", 88);  // the control schemes were seen before
    auto& s = open();
    EXPECT_EQ(s.CarSelected, c.opens_on) << c.levels;
    s.CarSelected = c.shown;
    play();
    EXPECT_EQ(disk().get_int("SelectedCar"), c.stored) << c.levels << " showing " << c.shown;
    EXPECT_EQ(e->scenes.current(), "Loading");
  }
}

TEST_F(Store, ALockedCarLooksLockedAndSaysWhichCarRaces) {
  store->set_int("QuendalHighwayLevel", 4);  // the van and the SUV are open
  auto& s = open();
  ASSERT_EQ(s.CarSelected, 1);
  ASSERT_EQ(s.DisplayCars.size(), 4u);
  // Reads the colour multiplier of a display car's mesh: full white means shown as it is, and a
  // low red value means darkened.
  auto tint = [&](int car) {
    return s.DisplayCars[static_cast<size_t>(car)].get()->get_in_children<engine::MeshRenderer>()->tint;
  };
  EXPECT_EQ(tint(1), glm::vec4(1.0f));
  EXPECT_LT(tint(2).r, 0.5f) << "the Military Car stands in the dark";
  EXPECT_LT(tint(3).r, 0.5f);
  // Compares whole texts, so the button's "Play Game" and the longer line that starts with the
  // same words are told apart.
  auto shown = [&](const std::string& text) {
    for (const auto& t : gui->drawn_texts())
      if (t.text == text) return true;
    return false;
  };
  EXPECT_FALSE(shown("Play Game races the Turbo SUV"));
  next();
  frames(1);
  // Car 2 needs 2 * 3 = 6 levels, and only 4 are finished.
  EXPECT_TRUE(shown("LOCKED\nFinish level 6 to drive it"));
  EXPECT_TRUE(shown("Play Game races the Turbo SUV"));
  EXPECT_TRUE(shown("Play Game")) << "the button keeps its own text";
}

TEST_F(Store, PrevAndNextWrapRound) {
  store->set_int("QuendalHighwayLevel", 20);
  auto& s = open();
  ASSERT_EQ(s.CarSelected, 3);
  next();
  EXPECT_EQ(s.CarSelected, 0) << "Next on the Black Cobra shows the Turbo Van";
  prev();
  EXPECT_EQ(s.CarSelected, 3) << "Prev on the Turbo Van shows the Black Cobra";
  prev();
  EXPECT_EQ(s.CarSelected, 2);
  // The details box is brought up to date by a frame after the step, so it is checked only now.
  frames(1);
  EXPECT_EQ(s.details, s.hummer) << "the box shows the car on show";
  EXPECT_TRUE(s.DAudio->is_playing());
}

TEST_F(Store, AssistsPassFromTheDefaultsToTheRace) {
  // The first-run defaults: anti-lock off, traction control and stability control on.
  store->set_int("AntiLock", 0);
  store->set_int("TractionControl", 28);
  store->set_int("ESP", 28);
  open();
  play();
  engine::PrefStore first = disk();
  // The toggles are translated on the way to the race: off (0) becomes 2 and on (28) becomes 8.
  // Anti-lock and traction control go to keys of their own, but stability control is written back
  // over the key it was read from.
  EXPECT_EQ(first.get_int("ABS"), 2);
  EXPECT_EQ(first.get_int("TC"), 8);
  EXPECT_EQ(first.get_int("ESP"), 8);
  // "ESP" now holds the race setting 8, which keeps stability control on from the second
  // race on; switched off it holds 2, and stays off.
  start();
  auto& second = open();
  EXPECT_TRUE(second.ESP);
  play();
  EXPECT_EQ(disk().get_int("ESP"), 8);
  EXPECT_EQ(disk().get_int("TC"), 8);
  start();
  auto& third = open();
  // Changing the field stands in for the player's switch. The store must write 2, and the next run
  // must read that 2 as off.
  third.ESP = false;
  play();
  EXPECT_EQ(disk().get_int("ESP"), 2);
  start();
  EXPECT_FALSE(open().ESP);
}

TEST_F(Store, AssistTogglesStartFromTheirKeys) {
  // With no keys, only traction control starts on. A stored 28 turns each toggle on, but 8 does so
  // for ESP alone, because that key also carries the race setting.
  struct Case {
    bool has_antilock, has_tc, has_esp;
    int antilock, tc, esp;
    bool abs_on, tc_on, esp_on;
  } cases[] = {{false, false, false, 0, 0, 0, false, true, false},
               {true, true, true, 28, 28, 28, true, true, true},
               {true, true, true, 8, 8, 8, false, false, true},
               {true, true, true, 0, 0, 2, false, false, false}};
  for (auto c : cases) {
    start();
    // The preference file outlives start(), so keys from the previous row have to go first or the
    // row without keys would not test the defaults.
    for (const char* k : {"AntiLock", "TractionControl", "ESP"}) store->delete_key(k);
    if (c.has_antilock) store->set_int("AntiLock", c.antilock);
    if (c.has_tc) store->set_int("TractionControl", c.tc);
    if (c.has_esp) store->set_int("ESP", c.esp);
    auto& s = open();
    EXPECT_EQ(s.ABS, c.abs_on) << c.antilock;
    EXPECT_EQ(s.TC, c.tc_on) << c.has_tc << " " << c.tc;
    EXPECT_EQ(s.ESP, c.esp_on) << c.esp;
  }
}

TEST_F(Store, BackSavesButStoresNoCarNorAssists) {
  store->set_int("QuendalHighwayLevel", 9);
  open();
  back();
  EXPECT_EQ(e->scenes.current(), "StoreLevelReal");
  engine::PrefStore d = disk();
  // ESP is not in this list because the same key also holds the toggle's setting, so finding it
  // would prove nothing.
  for (const char* k : {"SelectedCar", "ABS", "TC"}) EXPECT_FALSE(d.has_key(k)) << k;
}

TEST_F(Store, PopupAboveEightBecomesOne) {
  // Each row gives the stored value, the popup field after opening and the value then in the file.
  // 8 is the last value kept, 9 and above become 1, and a missing key reads as 0.
  struct Case {
    bool stored;
    int value, popup, kept;
  } cases[] = {{true, 9, 1, 1}, {true, 8, 8, 8}, {true, 100, 1, 1}, {true, 0, 0, 0}, {false, 0, 0, 0}};
  for (auto c : cases) {
    start();
    store->delete_key("PopupBox");
    if (c.stored) store->set_int("PopupBox", c.value);
    auto& s = open();
    EXPECT_EQ(s.popup, c.popup) << c.value;
    EXPECT_EQ(disk().get_int("PopupBox"), c.kept) << c.value;
  }
}

TEST_F(Store, SkinByWidthAndClickVolumeFromTheStore) {
  struct Case {
    int width;
    // The larger skin starts at a width of exactly 960 pixels.
    bool retina;
  } cases[] = {{960, true}, {959, false}};
  for (auto c : cases) {
    start(c.width, 640);
    store->set_float("AudioV", 0.3f);
    auto& s = open();
    EXPECT_EQ(s.optionsSkin, c.retina ? s.RetinaSkin : s.NormalSkin) << c.width;
    EXPECT_FLOAT_EQ(s.DAudio->volume, 0.3f);
  }
}

TEST_F(Store, TheViewGlidesToTheViewpointOfTheCarOnShow) {
  auto& s = open();
  ASSERT_GE(s.GoodAngles.size(), 4u);
  // The target is copied before the car changes, so the distance is measured to a fixed point
  // while the view moves.
  glm::vec3 target = s.GoodAngles[2]->transform().position();
  glm::quat facing = s.object().transform().rotation();
  s.CarSelected = 2;
  frames(1);
  float first = glm::distance(s.object().transform().position(), target);
  EXPECT_GT(first, 1.0f) << "one frame does not get there";
  seconds(3);
  EXPECT_LT(glm::distance(s.object().transform().position(), target), 0.01f);
  EXPECT_EQ(s.end.get(), s.GoodAngles[2].get());
  EXPECT_EQ(s.TempCarSelected, 2);
  glm::quat now = s.object().transform().rotation();
  // A quaternion and its negative describe the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(now, facing)), 1.0f, 1e-6f) << "only the position changes";
}

// The car on show stands in the screen's left part, clear of the details box (which starts
// at 0.455 of the width), however the window is shaped: upright it stood off the left
// edge, on a 5:1 window under the details.
TEST_F(Store, TheCarOnShowStandsBesideTheDetailsOnEveryShape) {
  for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1600, 720), glm::ivec2(720, 1280),
                          glm::ivec2(1080, 2400), glm::ivec2(3840, 768), glm::ivec2(360, 800),
                          glm::ivec2(480, 800)}) {
    start(size.x, size.y);
    auto& s = open();
    seconds(3);  // settled on its viewpoint
    const engine::Camera* camera = s.object().get<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    const std::string name = vehicle::car_data_list()[static_cast<size_t>(s.CarSelected)].name;
    const engine::GameObject* car = e->world.find("Display " + name);
    ASSERT_NE(car, nullptr) << name;
    const glm::vec4 clip = camera->projection_matrix(static_cast<float>(size.x) / static_cast<float>(size.y)) *
                           camera->view_matrix() * glm::vec4(car->transform().position() + glm::vec3(0, 0.8f, 0), 1.0f);
    const float across = (clip.x / clip.w + 1.0f) * 0.5f;  // 0 at the left edge, 1 at the right
    EXPECT_GT(across, 0.12f) << size.x << "x" << size.y << ": the car's middle is on the screen";
    EXPECT_LT(across, 0.34f) << size.x << "x" << size.y << ": clear of the details";
    // And the whole car on its turntable, however it stands: every point of the table's
    // rim lies on the screen, a little in from the edge (upright, the table and the car's
    // front or back stood cut off at the left edge).
    for (int deg = 0; deg < 360 && size.y > size.x; deg += 30) {
      const float a = glm::radians(static_cast<float>(deg));
      const glm::vec3 end = car->transform().position() + glm::vec3(3.1f * std::cos(a), 0.0f, 3.1f * std::sin(a));
      const glm::vec4 c = camera->projection_matrix(static_cast<float>(size.x) / static_cast<float>(size.y)) *
                          camera->view_matrix() * glm::vec4(end, 1.0f);
      const float x = (c.x / c.w + 1.0f) * 0.5f;
      EXPECT_GT(x, 0.02f) << size.x << "x" << size.y << " at " << deg << " degrees: the car is whole";
      EXPECT_LT(x, 0.455f) << size.x << "x" << size.y << " at " << deg << " degrees";
    }
  }
}

TEST_F(Store, MakesTheMenuMusicOnlyWhenThereIsNone) {
  open();
  ASSERT_EQ(e->world.find_all_with_tag("MenuMusic").size(), 1u);
  load("StoreLevelReal");
  frames(1);
  load("StoreCarsLevel");
  frames(1);
  // Two objects here would mean that the second visit had started another track over the one
  // already playing.
  EXPECT_EQ(e->world.find_all_with_tag("MenuMusic").size(), 1u);
}

TEST_F(Store, EnteringPutsTheTimeRateBackToOne) {
  // The clock belongs to the engine and not to a scene, so a rate of 0 would carry over into the
  // store if entering did not reset it.
  e->clock.set_time_rate(0.0f);
  open();
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
}

}  // namespace
