// The race HUD and the controller's scene start: speed and gear, the pause button and the
// boxes with their buttons (clicked through the GUI with injected taps), the skin and
// font sizes, the car choice, the screen and scene settings.
#include <map>

#include "RaceFixture.h"
#include "audio/RaceMusicBase.h"
#include "audio/RainSound.h"
#include "engine/physics/collider.h"
#include "menus/Rotator.h"
#include "race/RaceRig.h"
#include "race/TestLevel.h"
#include "race/RaceRules.h"
#include "race/ShareGameStandIn.h"
#include "engine/audio/sound_player.h"
#include "engine/gui/skin.h"
#include "vehicle/camera_controller.h"
#include "vehicle/car_pause.h"
#include "vehicle/car_data.h"
#include "vehicle/engine_sound.h"
#include "vehicle/standard_input.h"

namespace quendal::testing {
namespace {

// Taps reach the buttons as injected touches, so a button's place and its effect are tested
// together. The tap helpers need a loaded race, since they read the rectangles from the race's own
// HUD; the "II" button alone is given in numbers, for a 1024 x 768 window.
class Hud : public RaceFixture {
 protected:
  // Taps the middle of a GUI rectangle (top-left coordinates) and lets the GUI see the
  // press and the release.
  void tap(float x, float y, float w, float h) {
    const float screen_h = static_cast<float>(device->screen_height());
    // Touches count y from the bottom edge while GUI rectangles count it from the top, so the
    // middle is flipped. For "II" at 1024 x 768 the middle is (61.44, 42.24) from the top left,
    // and the touch goes to y = 768 - 42.24 = 725.76. Touch number 7 keeps clear of 1 and 2, which
    // the tests hold on the pedals.
    input->tap(7, {x + w * 0.5f, screen_h - (y + h * 0.5f)});
    // Callers check the outcome straight after a tap, so the frames it needs are run here.
    frames(3);
  }
  void tap(const engine::Rect& r) { tap(r.x, r.y, r.width, r.height); }
  // The "II" button at (0.01 w, 0.01 h, 0.1 w, 0.09 h).
  void tap_pause() { tap(0.01f * 1024, 0.01f * 768, 0.1f * 1024, 0.09f * 768); }
  // The pause box's "Continue", "Reset", "Restart" and "Back to Road", and the outcome
  // boxes' own button and "Restart", where the HUD lays them out.
  void tap_continue_paused() { tap(race().hud().resume); }
  void tap_reset() { tap(race().hud().reset); }
  void tap_box_button() { tap(race().hud().end_button); }

  RaceMusicBase& music() { return *object("AudioHandlerV").get<RaceMusicBase>(); }
};

// The speed label reads true miles an hour, or kilometres where the player chose them in
// the options.
TEST_F(Hud, SpeedLabelReadsTrueMilesOrTheChosenKilometresAnHour) {
  // 0 writes no unit, so that pass shows what a player who never chose one gets: miles. It has to
  // come first, because the passes share one store.
  for (int stored : {0, 1, 2}) {
    if (stored) store->set_int("SpeedUnit", stored);
    load();
    frames(30);
    // The velocity is set directly, so the figure does not depend on the engine or the gears: 20
    // m/s is 44.7 mph, shown as 45, and exactly 72 km/h.
    body().set_velocity(car().transform().forward() * 20.0f);
    frame();
    EXPECT_EQ(race().speed_label(), stored == 2 ? "72  km/h " : "45  mph ") << stored;
    body().set_velocity(glm::vec3(0));
    frames(2);
    EXPECT_EQ(race().speed_label(), stored == 2 ? "0  km/h " : "0  mph ") << stored;
  }
}

// The gear reads sensibly for the speed shown: it is the gearbox's own, and each gear
// is shown over a band of true speeds that rises with the gear (the van's second gear
// ends near 50 mph; the label once read 2 at "74 mph", metres a second times 4).
TEST_F(Hud, TheGearShownFitsTheSpeedShown) {
  load();
  finish_countdown();
  input->touch_down(1, kAcceleratorPoint);
  std::map<int, float> top_mph;  // gear -> the highest speed shown in it
  // Nine seconds at 60 frames a second, with the accelerator held all the way.
  for (int i = 0; i < 60 * 9; ++i) {
    frame();
    const int gear = controller().gear();
    // Neutral and reverse are shown as letters, so a comparison with the gear's number holds for
    // forward gears alone.
    if (gear <= 0) continue;
    EXPECT_EQ(race().gear_text(), std::to_string(gear));
    const float mph = static_cast<float>(speed_figure(race().SpeedMS, SpeedUnit::mph));
    // A gear seen for the first time enters the map at 0, so its first speed replaces that and
    // later ones can only raise it.
    top_mph[gear] = std::max(top_mph[gear], mph);
  }
  input->touch_up(1);
  // With a single gear the rising check below would have nothing to compare.
  ASSERT_GE(top_mph.size(), 2u) << "the van changed up";
  float before = 0.0f;
  // The map is walked in rising gear order, so each gear's top speed is compared with that of the
  // next lower gear seen.
  for (const auto& [gear, mph] : top_mph) {
    EXPECT_GT(mph, before) << "gear " << gear;
    before = mph;
  }
  EXPECT_LT(top_mph[1], 35.0f);
  // The count is asked first because reading an absent gear with [] would insert it at 0.
  if (top_mph.count(2)) EXPECT_LT(top_mph[2], 55.0f);
}

TEST_F(Hud, GearLabelAndItsColour) {
  load();
  finish_countdown();
  frames(2);
  EXPECT_EQ(race().gear_text(), "N");
  EXPECT_EQ(race().gear_color(), glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
  input->touch_down(1, kAcceleratorPoint);
  run_for(1.5);
  EXPECT_EQ(race().gear_text(), std::to_string(car().get<vehicle::EngineSound>()->gear()));
  EXPECT_GT(car().get<vehicle::EngineSound>()->gear(), 0);
  EXPECT_EQ(race().gear_color(), glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
  input->touch_up(1);
  input->touch_down(2, kBrakePoint);
  // The car is still rolling forward from the run-up when the brake goes down, and "R" comes only
  // after it has slowed, hence a wait of up to 8 s instead of a fixed time.
  ASSERT_TRUE(run_until([this] { return race().gear_text() == "R"; }, 8.0));
  EXPECT_EQ(race().gear_color(), glm::vec4(1.0f));
}

// A window size with the skin and font size expected there. The sizes listed below fit width x 40
// / 1024 cut to a whole number: 960 gives 37.5, so 37, and 800 gives 31.25, so 31.
struct ScreenCase {
  int width, height;
  bool retina;
  int font_size;
};

class HudScreen : public Hud, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(HudScreen, SkinAndFontSizeFollowTheWidth) {
  const ScreenCase& c = GetParam();
  device->set_headless_screen_size(c.width, c.height);
  load();
  frame();
  ASSERT_NE(race().skin_in_use(), nullptr);
  // This compares the skin objects themselves, not their contents, so it relies on load_skin
  // giving the same object each time for one name.
  EXPECT_EQ(race().skin_in_use(), c.retina ? gui->load_skin("retina") : gui->load_skin("normal"));
  EXPECT_EQ(race().hud_font_size(), c.font_size);
  // The size must be written into the skin's styles too, not only reported by the HUD.
  for (const char* style : {"Button", "Box", "Label", "Window"})
    EXPECT_EQ(race().skin_in_use()->style(style).font_size, c.font_size) << style;
}

// 960 and 959 stand on either side of the change of skin yet share font size 37, so the skin and
// the font size are seen to be chosen separately.
INSTANTIATE_TEST_SUITE_P(Widths, HudScreen,
                         ::testing::Values(ScreenCase{1024, 768, true, 40},
                                           ScreenCase{960, 640, true, 37},
                                           ScreenCase{959, 640, false, 37},
                                           ScreenCase{800, 480, false, 31},
                                           ScreenCase{2048, 1536, true, 80}));

TEST_F(Hud, PauseButtonPausesAndResumesEverything) {
  load();
  finish_countdown();
  input->touch_down(1, kAcceleratorPoint);
  run_for(2.0);
  input->touch_up(1);
  frame();
  // The car must be moving here, or standing still during the pause and rolling on after it would
  // prove nothing.
  ASSERT_GT(glm::length(body().velocity()), 3.0f);

  tap_pause();
  EXPECT_TRUE(race().paused);
  EXPECT_EQ(e->clock.time_rate(), 0.0f);
  EXPECT_TRUE(car().get<vehicle::CarPause>()->paused());
  EXPECT_TRUE(body().frozen());
  EXPECT_FALSE(car().get<vehicle::EngineSound>()->enabled());
  EXPECT_EQ(race().box_shown(), "\nGAME PAUSED..");
  EXPECT_TRUE(device->sleep_allowed());
  const glm::vec3 where = car().transform().position();
  const float clock_time = clock().elapsed();
  // Frames go on running at time rate 0. The position is then compared exactly, as a frozen body
  // may not creep at all.
  run_for(1.0);
  EXPECT_EQ(car().transform().position(), where);
  EXPECT_FLOAT_EQ(clock().elapsed(), clock_time);

  tap_continue_paused();
  EXPECT_FALSE(race().paused);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  EXPECT_FALSE(body().frozen());
  EXPECT_TRUE(car().get<vehicle::EngineSound>()->enabled());
  EXPECT_FALSE(device->sleep_allowed());
  EXPECT_EQ(race().box_shown(), "");
  // The bound is lower than the 3 m/s before the pause because the car coasts, with no pedal down,
  // during the frames each tap runs.
  EXPECT_GT(glm::length(body().velocity()), 2.0f);
}

TEST_F(Hud, PauseDuringTheCountdown) {
  load();
  frames(20);
  tap_pause();
  EXPECT_TRUE(race().paused);
  // The same "II" button ends the pause, so it works as a switch beside the box's "Continue".
  tap_pause();
  EXPECT_FALSE(race().paused);
}

TEST_F(Hud, PauseDuringTheOpeningClipResumesIt) {
  store->set_float("MusicV", 0.5f);
  load();
  frames(30);
  ASSERT_TRUE(music().DAudio->is_playing());
  // About half a second into the clip. After the pause a restarted clip would read near 0, and one
  // that had played on would be a second ahead; both miss the 0.2 s tolerance at the end.
  const float position = music().DAudio->time();
  tap_pause();
  // OnlyOnce is 1 when the pause interrupted the opening clip and 0 when it interrupted the song,
  // as the next test shows; resuming has to start the right one of the two.
  EXPECT_EQ(music().OnlyOnce, 1);
  EXPECT_FALSE(music().DAudio->is_playing());
  EXPECT_FALSE(music().AAudio->is_playing());
  run_for(1.0);
  tap_pause();
  EXPECT_TRUE(music().DAudio->is_playing());
  EXPECT_FALSE(music().AAudio->is_playing());
  EXPECT_NEAR(music().DAudio->time(), position, 0.2f);
}

TEST_F(Hud, PauseAfterTheOpeningClipPausesTheSong) {
  load();
  finish_countdown();
  // Swapping the two players by hand gives the state after the opening clip without waiting for it
  // to end.
  music().DAudio->stop();
  music().AAudio->play();
  race().PausedMe();
  EXPECT_EQ(music().OnlyOnce, 0);
  EXPECT_FALSE(music().AAudio->is_playing());
  race().PausedMe();
  EXPECT_TRUE(music().AAudio->is_playing());
  EXPECT_FALSE(music().DAudio->is_playing());
}

// A null box means that the text is not fixed: it is then compared with the race's FinalString.
struct OutcomeCase {
  int outcome;
  const char* box;
};

class HudOutcome : public Hud, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(HudOutcome, PauseButtonDoesNothingAfterAnOutcome) {
  load();
  finish_countdown();
  race().GameComplete = GetParam().outcome;
  frames(2);
  // The rate is noted and not assumed, since what matters is that neither the button nor the
  // direct call to PausedMe changes it.
  const float rate = e->clock.time_rate();
  tap_pause();
  EXPECT_FALSE(race().paused);
  race().PausedMe();
  EXPECT_FALSE(race().paused);
  EXPECT_EQ(e->clock.time_rate(), rate);
}

TEST_P(HudOutcome, BoxAndItsButtonLeadToTheLevelList) {
  const OutcomeCase& c = GetParam();
  load();
  finish_countdown();
  race().GameComplete = c.outcome;
  run_for(4.0);  // the finish box waits 3.5 s
  EXPECT_EQ(race().box_shown(), c.box ? std::string(c.box) : race().FinalString);
  EXPECT_FALSE(race().working);
  // The paused car is demanded for the two lost outcomes only; after a finish either state passes.
  EXPECT_TRUE(car().get<vehicle::CarPause>()->paused() || c.outcome == 2);
  tap_box_button();
  EXPECT_EQ(e->scenes.current(), scenes::kLevelList);
  // Time must run at the normal rate again on leaving, or the next scene would inherit a stopped
  // clock.
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, HudOutcome,
    ::testing::Values(OutcomeCase{1, "Game Over\n\nNo Lives Left.."}, OutcomeCase{14, "Game Over\n\nTime Out.."},
                      OutcomeCase{2, nullptr}));

// The three ways a race ends without a finish: the box says which, and nothing of the
// store changes (no time, no completed marker, no progress), on disk as in memory.
struct EndingCase {
  // The name does three jobs: it picks the setup in the test body, prints in the test's name and
  // must match the strings compared there, so change them together.
  const char* name;
  int outcome;
  const char* box;
};

class Ending : public Hud, public ::testing::WithParamInterface<EndingCase> {
 protected:
  // Puts the car, standing, on the floor of a zone of the test course.
  void put_car_in_zone(glm::vec3 centre) {
    const glm::vec3 floor = centre - glm::vec3(0, test_level_layout().zone_size.y * 0.5f, 0);
    body().set_position_and_rotation(floor + glm::vec3(0, 0.3f, 0), {1, 0, 0, 0});
    body().set_velocity(glm::vec3(0));
  }
};

TEST_P(Ending, TheBoxSaysWhyAndTheStoreIsLeftUntouched) {
  const EndingCase& c = GetParam();
  const std::string level = kTestLevelName;
  const std::string name = c.name;
  // The other two cases get a limit long enough not to run out before their zone has ended the
  // race.
  store->set_float(level + "ST", name == "time out" ? -118.0f : 95.5f);  // a 2 s limit
  store->set_float(level + "YT", 300.0f);
  store->set_int("QuendalHighwayLevel", 4);
  store->set_int("LevelSelected", 5);
  // Saved before the race so that the file and the memory start out equal; the last check reads
  // the file.
  store->save();
  load();
  finish_countdown();
  // What the store holds once the race runs (the race music has advanced its song).
  const engine::PrefMap before = store->values();
  if (name == "deadly zone") put_car_in_zone(test_level_layout().deadly_zone);
  if (name == "last life") {
    // With one life left the reset zone takes the last, so the race ends by its own rules and not
    // by a GameComplete set by hand.
    countdown().Life = 1;
    put_car_in_zone(test_level_layout().reset_zone);
  }
  ASSERT_TRUE(run_until([this] { return race().GameComplete != 0; }, 5.0));
  // Two more seconds give a late write to the store time to show up.
  run_for(2.0);
  EXPECT_EQ(race().GameComplete, c.outcome);
  EXPECT_EQ(race().box_shown(), c.box);
  EXPECT_EQ(store->values(), before);
  tap_box_button();
  EXPECT_EQ(e->scenes.current(), scenes::kLevelList);
  // A second store opened on the same file reads what is really on disk, after the button has left
  // the race.
  EXPECT_EQ(engine::PrefStore(dir / "prefs.json").values(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Ending,
    ::testing::Values(EndingCase{"deadly zone", 1, "Game Over\n\nOff the Course.."},
                      EndingCase{"last life", 1, "Game Over\n\nNo Lives Left.."},
                      EndingCase{"time out", 14, "Game Over\n\nTime Out.."}),
    [](const ::testing::TestParamInfo<EndingCase>& info) {
      std::string n = info.param.name;
      // GoogleTest allows only letters, digits and underscores in these names, so "deadly zone"
      // becomes "deadly_zone".
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(Hud, GameOverHoldsTheCarWhileTheBoxIsUp) {
  load();
  finish_countdown();
  // The pedal stays down to the end of the test, so the car has to stand still against a pressed
  // accelerator.
  input->touch_down(1, kAcceleratorPoint);
  run_for(2.0);
  race().GameComplete = 1;
  frame();
  // The frame step stops the time and the GUI pass starts it again; the car stays frozen.
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  EXPECT_TRUE(body().frozen());
  EXPECT_FALSE(car().get<vehicle::EngineSound>()->enabled());
  const glm::vec3 where = car().transform().position();
  run_for(1.0);
  EXPECT_EQ(car().transform().position(), where);
  EXPECT_FALSE(clock().working);
}

TEST_F(Hud, ResetOnThePauseBoxSavesAndLeaves) {
  load();
  finish_countdown();
  tap_pause();
  ASSERT_TRUE(race().paused);
  // An unsaved value makes the last check mean something: without it the store might have had
  // nothing to save.
  store->set_int("SomethingWritten", 1);
  tap_reset();
  EXPECT_EQ(e->scenes.current(), scenes::kLevelList);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  EXPECT_FALSE(store->has_unsaved_changes());
}

TEST_F(Hud, ShareAndContinueLeavesThroughTheShareComponent) {
  load();
  finish_countdown();
  race().GameComplete = 2;
  // Just past the 3.5 s that the finish box waits.
  run_for(3.6);
  ASSERT_TRUE(race().finish_box_ready());
  tap_box_button();
  EXPECT_EQ(e->scenes.current(), scenes::kLevelList);
}

// A share component as the program's would be: it answers the finish box's message.
class SharingForTest : public engine::Component {
 public:
  void on_load() override {
    // The finish box's button reaches whichever component on the object answers this message, so
    // it need not know the type.
    object().on_message("ShareGameNow", [this] { ++shares; });
  }
  int shares = 0;
};

TEST_F(Hud, TheProgramsShareComponentReplacesTheStandIn) {
  ShareComponentMaker maker{[](engine::GameObject& main) { main.add<SharingForTest>(); }};
  // The service holds a pointer to the local maker. It is put in before the load, which is when
  // Main gets its share component, and removed at the end, before the maker goes out of scope.
  e->services.put<ShareComponentMaker>(&maker);
  load();
  EXPECT_EQ(object("Main").get<ShareGameStandIn>(), nullptr);
  finish_countdown();
  race().GameComplete = 2;
  run_for(3.6);
  tap_box_button();
  EXPECT_EQ(object("Main").get<SharingForTest>()->shares, 1);
  EXPECT_EQ(e->scenes.current(), kTestLevelName);  // the share component decides when to leave
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  EXPECT_FALSE(store->has_unsaved_changes());
  e->services.remove<ShareComponentMaker>();
}

// ---------------------------------------------------------------------------------------

class RaceStart : public RaceFixture {};

// The stored number, the index of the car that should race, and whether a log line about the
// number is expected.
struct CarCase {
  int stored;
  int raced;
  bool logged;
};

class CarChoice : public RaceFixture, public ::testing::WithParamInterface<CarCase> {};

TEST_P(CarChoice, FromTheStoreOrTheFirstCar) {
  const CarCase& c = GetParam();
  store->set_int("SelectedCar", c.stored);
  load();
  ASSERT_NE(race().car(), nullptr);
  EXPECT_EQ(race().car()->name(), vehicle::car_data_list()[static_cast<size_t>(c.raced)].name);
  EXPECT_EQ(race().car()->tag(), "Player");
  EXPECT_EQ(log_lines_containing("no car number"), c.logged ? 1 : 0);
  // It drives.
  finish_countdown();
  input->touch_down(1, kAcceleratorPoint);
  run_for(1.0);
  EXPECT_GT(controller().speed(), 1.0f);
}

// 4 is the first number past the last car, and -1 and 99 lie further out; each falls back to car 0
// with exactly one log line.
INSTANTIATE_TEST_SUITE_P(Cars, CarChoice,
                         ::testing::Values(CarCase{0, 0, false}, CarCase{2, 2, false},
                                           CarCase{3, 3, false}, CarCase{4, 0, true},
                                           CarCase{-1, 0, true}, CarCase{99, 0, true}));

TEST_F(RaceStart, CarAndCameraAtTheStart) {
  load();
  const auto& start = test_level_layout().start;
  // No frame has run since the load, so physics has not yet moved the car and an exact comparison
  // holds.
  EXPECT_EQ(race().car()->transform().position(), start.position);
  ASSERT_NE(race().camera_rig(), nullptr);
  ASSERT_NE(race().cameraController, nullptr);
  EXPECT_EQ(race().cameraController->target(), race().car());
  // The player's input stays off until the countdown is over.
  EXPECT_FALSE(car().get<vehicle::StandardInput>()->enabled);
  EXPECT_FALSE(device->sleep_allowed());
}

TEST_F(RaceStart, MenuMusicGoesWhenTheRaceLoads) {
  auto& menu = e->world.create("MenuMusic");
  menu.set_tag("MenuMusic");
  // Without this the load itself would remove the object, and the test would pass even if the race
  // did nothing about the menu music.
  menu.keep_across_loads();
  load();
  frame();
  EXPECT_EQ(e->world.find_with_tag("MenuMusic"), nullptr);
}

TEST_F(RaceStart, FogSkyAndLight) {
  load();
  EXPECT_EQ(render->fog_color, glm::vec4(0.2509804f, 0.28627452f, 0.34509805f, 1.0f));
  EXPECT_FLOAT_EQ(render->fog_density, 0.014f);
  EXPECT_TRUE(render->fog_enabled);
  EXPECT_EQ(render->ambient, glm::vec4(0.15686275f, 0.18039216f, 0.1882353f, 1.0f));
  EXPECT_EQ(render->sky_material, "Day");
}

TEST_F(RaceStart, RainFollowsTheCameraAndPausesWithTheGame) {
  // The test has its own course because rain is a setting of the rig. The ground box is 1 m thick
  // and centred at -0.5, so its top lies at y = 0, and the car starts 0.3 m above it.
  e->scenes.catalogue.add("RainyCourse", {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                            en.world.create("Ground").add<engine::Collider>().set_box(
                                                {200, 1, 200}, {0, -0.5f, 0});
                                            RaceRigSettings settings;
                                            settings.car_start = {{0, 0.3f, 0}, {1, 0, 0, 0}};
                                            settings.rain = true;
                                            add_race_rig(en, settings);
                                          }});
  store->set_float("AudioV", 0.5f);
  load("RainyCourse");
  auto& rain = object("LightRain");
  EXPECT_EQ(rain.get<Rotator>()->Cam.get(), race().camera_rig());
  run_for(0.5);
  // The link to the camera rig is there right after the load, while the parent is checked only
  // once some frames have run.
  EXPECT_EQ(rain.transform().parent(), &race().camera_rig()->transform());
  auto& sound = *rain.get<RainSound>();
  ASSERT_TRUE(sound.DAudio->is_playing());
  race().PausedMe();
  EXPECT_FALSE(sound.DAudio->is_playing());
  race().PausedMe();
  EXPECT_TRUE(sound.DAudio->is_playing());
}

TEST_F(RaceStart, SensitivityAndClickVolumeFromTheStore) {
  store->set_float("Accelerometer", 0.8f);
  store->set_float("AudioV", 0.25f);
  load();
  EXPECT_FLOAT_EQ(race().steering_sensitivity(), 0.8f);
  bool found = false;
  // Every component is looked at, so each sound player on Main must meet the checks, not just the
  // first.
  for (auto& c : object("Main").components())
    if (auto* p = dynamic_cast<engine::SoundPlayer*>(c.get())) {
      found = true;
      EXPECT_FLOAT_EQ(p->volume, 0.25f);
      EXPECT_FALSE(p->loop);
      EXPECT_FALSE(p->play_on_awake);
    }
  // With no sound player at all the loop would check nothing and pass.
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace quendal::testing
