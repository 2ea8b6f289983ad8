// Getting back into a race without leaving it: "Restart" in the pause box and in every
// end box starts the same level with the same car at once, and "Back to Road" (R, the
// gamepad's Back, the button beside "II", the pause box) puts a stuck car back on the
// road where it last stood on it, for time on the clock and never a life.
#include <cmath>

#include "RaceFixture.h"
#include "engine/physics/collider.h"
#include "menus/MenuScenes.h"
#include "menus/VStoreLevel.h"
#include "race/RaceRig.h"
#include "race/RoadTrail.h"
#include "vehicle/surface.h"

namespace quendal::testing {
namespace {

constexpr const char* kScene = "Level9";
constexpr float kRoadHalfWidth = 5.0f;

// A straight asphalt road along +z between two fields of grass, with the standard race rig.
void build_road_course(engine::Engine& e) {
  engine::World& world = e.world;
  // The road and the grass on either side of it meet flush.
  world.create("Road").add<engine::Collider>().set_box({2 * kRoadHalfWidth, 1, 120}, {0, -0.5f, 50});
  for (float side : {-1.0f, 1.0f}) {
    auto& grass = world.create("Grass").add<engine::Collider>();
    grass.set_box({100, 1, 120}, {side * (kRoadHalfWidth + 50.0f), -0.5f, 50});
    grass.surface = static_cast<uint8_t>(vehicle::Surface::grass);
  }
  RaceRigSettings settings;
  settings.car_start = {{0, 0.3f, 0}, {1, 0, 0, 0}};
  add_race_rig(e, settings);
}

class Restart : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    store->set_int("LevelSelected", 9);
    e->scenes.catalogue.add(kScene, {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                       build_road_course(en);
                                     }});
  }
  void load_course() { load(kScene); }

  void tap(const engine::Rect& r) {
    const float screen_h = static_cast<float>(device->screen_height());
    input->tap(7, {r.x + r.width * 0.5f, screen_h - (r.y + r.height * 0.5f)});
    frames(3);
  }
  void press(engine::Key k) {
    input->key_down(k);
    frame();
    input->key_up(k);
    frames(2);
  }
  const RaceHud& hud() { return race().hud(); }
  void drive(double seconds) {
    input->touch_down(1, kAcceleratorPoint);
    run_for(seconds);
    input->touch_up(1);
    frame();
  }
  // The car on the grass beside the road, on its roof, where it cannot drive on.
  void stick_car_on_the_grass() {
    const glm::vec3 at = car().transform().position();
    body().set_position_and_rotation({at.x + 20.0f, 1.2f, at.z},
                                     glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
    body().set_velocity(glm::vec3(0.0f));
    run_for(1.0);
  }
};

// ---------------------------------------------------------------------------------------
// "Restart", from the pause box and each end box.

enum class Box { pause, finish, no_lives, time_out };

struct RestartCase {
  const char* name;
  Box box;
};

class RestartFromEveryBox : public Restart, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartFromEveryBox, StartsTheSameLevelAndCarAgain) {
  store->set_int("SelectedCar", 1);
  load_course();
  const std::string car_name = car().name();
  finish_countdown();
  drive(1.5);
  ASSERT_GT(clock().elapsed(), 1.0f);
  engine::Rect restart;
  switch (GetParam().box) {
    case Box::pause:
      race().PausedMe();
      frames(2);
      ASSERT_EQ(race().box_shown(), "\nGAME PAUSED..");
      restart = hud().restart;
      break;
    case Box::finish:
      race().GameComplete = 2;
      run_for(3.6);
      ASSERT_TRUE(race().finish_box_ready());
      restart = hud().end_restart;
      break;
    case Box::no_lives:
      countdown().CarDead();
      frames(2);
      ASSERT_EQ(race().GameComplete, 1);
      restart = hud().end_restart;
      break;
    case Box::time_out:
      clock().add_penalty(clock().timerA + 1.0f);  // the time runs out
      frames(2);
      ASSERT_EQ(race().GameComplete, 14);
      restart = hud().end_restart;
      break;
  }
  ASSERT_FALSE(race().box_shown().empty());
  store->set_int("SomethingWritten", 1);
  tap(restart);
  // The same scene, started anew: the countdown, the clock at nought, no outcome, the
  // same car, the time running, and what was written saved.
  EXPECT_EQ(e->scenes.current(), kScene);
  EXPECT_EQ(race().GameComplete, 0);
  EXPECT_FALSE(race().paused);
  EXPECT_TRUE(countdown().StartBool);
  EXPECT_FALSE(clock().working);
  EXPECT_FLOAT_EQ(clock().elapsed(), 0.0f);
  EXPECT_EQ(countdown().Life, 3);
  EXPECT_EQ(car().name(), car_name);
  EXPECT_EQ(e->clock.time_rate(), 1.0f);
  EXPECT_EQ(engine::PrefStore(dir / "prefs.json").get_int("SomethingWritten"), 1) << "saved on the way";
  if (GetParam().box == Box::finish) {
    EXPECT_EQ(store->get_int(std::string(kScene) + "Completed"), 88) << "the finish stays stored";
  }
  // And the new race runs.
  finish_countdown();
  drive(1.0);
  EXPECT_GT(controller().speed(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Boxes, RestartFromEveryBox,
                         ::testing::Values(RestartCase{"pause", Box::pause}, RestartCase{"finish", Box::finish},
                                           RestartCase{"no_lives", Box::no_lives},
                                           RestartCase{"time_out", Box::time_out}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Restart, TheKeysReachRestartInTheBoxes) {
  load_course();
  finish_countdown();
  clock().add_penalty(clock().timerA + 1.0f);
  frames(2);
  ASSERT_EQ(race().GameComplete, 14);
  ASSERT_NE(gui->focus().focused_entry(), nullptr);
  EXPECT_EQ(gui->focus().focused_entry()->text, "Continue") << "the box's own way on comes first";
  press(engine::Key::right);
  ASSERT_NE(gui->focus().focused_entry(), nullptr);
  EXPECT_EQ(gui->focus().focused_entry()->text, "Restart");
  press(engine::Key::enter);
  EXPECT_EQ(race().GameComplete, 0);
  EXPECT_TRUE(countdown().StartBool);
}

// ---------------------------------------------------------------------------------------
// "Back to Road".

enum class Way { key_r, gamepad_back, hud_button, pause_box };

struct PutBackCase {
  const char* name;
  Way way;
};

class PutBackEveryWay : public Restart, public ::testing::WithParamInterface<PutBackCase> {};

TEST_P(PutBackEveryWay, PutsTheCarBackOnTheRoadForTimeNotALife) {
  load_course();
  finish_countdown();
  drive(3.0);
  ASSERT_TRUE(RoadTrail::on_road(car(), controller()));
  const float last_on_road_z = car().transform().position().z;
  stick_car_on_the_grass();
  ASSERT_FALSE(RoadTrail::on_road(car(), controller()));
  const float elapsed = clock().elapsed(), left = clock().timerA;

  switch (GetParam().way) {
    case Way::key_r: press(engine::Key::r); break;
    case Way::gamepad_back: press(engine::Key::gamepad_back); break;
    case Way::hud_button: tap(hud().road_button); break;
    case Way::pause_box:
      race().PausedMe();
      frames(2);
      tap(hud().put_back);
      EXPECT_FALSE(race().paused) << "the race goes on from the road";
      break;
  }
  const float spent = clock().elapsed() - elapsed;
  EXPECT_GE(spent, DrivingGui::kPutBackSeconds) << "it costs time";
  EXPECT_LT(spent, DrivingGui::kPutBackSeconds + 0.2f);
  EXPECT_NEAR(left - clock().timerA, spent, 1e-3f);
  EXPECT_TRUE(race().put_back_note_shown());
  run_for(1.0);
  const glm::vec3 at = car().transform().position();
  EXPECT_LT(std::fabs(at.x), kRoadHalfWidth) << "back on the road";
  EXPECT_LE(at.z, last_on_road_z + 0.5f) << "never ahead of where it left the road";
  EXPECT_GT(at.z, last_on_road_z - 40.0f);
  EXPECT_TRUE(RoadTrail::on_road(car(), controller()));
  EXPECT_EQ(countdown().Life, 3) << "not a life";
  EXPECT_EQ(race().GameComplete, 0);
  drive(1.0);
  EXPECT_GT(controller().speed(), 1.0f) << "and it drives on";
}

INSTANTIATE_TEST_SUITE_P(Ways, PutBackEveryWay,
                         ::testing::Values(PutBackCase{"key_r", Way::key_r},
                                           PutBackCase{"gamepad_back", Way::gamepad_back},
                                           PutBackCase{"hud_button", Way::hud_button},
                                           PutBackCase{"pause_box", Way::pause_box}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Restart, BackToRoadWaitsForGoAndStopsWithTheRace) {
  load_course();
  ASSERT_TRUE(countdown().StartBool);
  EXPECT_FALSE(race().PutBackOnRoad()) << "not during the countdown";
  EXPECT_FLOAT_EQ(clock().elapsed(), 0.0f);
  finish_countdown();
  // Off the road before it has driven: back where it stood at the start.
  body().set_position_and_rotation({30.0f, 1.0f, 5.0f}, {1, 0, 0, 0});
  EXPECT_TRUE(race().PutBackOnRoad());
  EXPECT_NEAR(car().transform().position().x, 0.0f, 0.01f);
  race().GameComplete = 2;
  frames(2);
  const float elapsed = clock().elapsed();
  EXPECT_FALSE(race().PutBackOnRoad()) << "nothing once the race has ended";
  EXPECT_FLOAT_EQ(clock().elapsed(), elapsed);
}

TEST_F(Restart, APutBackThatRunsTheClockOutIsATimeOut) {
  store->set_float(std::string(kScene) + "ST", -117.0f);  // a 3 s limit
  load_course();
  finish_countdown();
  ASSERT_LT(clock().timerA, DrivingGui::kPutBackSeconds);
  press(engine::Key::r);
  EXPECT_EQ(race().GameComplete, 14);
}

// ---------------------------------------------------------------------------------------
// Back on the level list after a race.

struct AfterCase {
  const char* name;
  int completed_before;  // "QuendalHighwayLevel" when the race starts
  int outcome;           // 2 finished, 1 no lives left
};

class AfterARace : public Restart, public ::testing::WithParamInterface<AfterCase> {
 protected:
  void SetUp() override {
    Restart::SetUp();
    add_menu_scenes(e->scenes.catalogue);  // the real level list
  }
  VStoreLevel& list() { return *object("LevelList").get<VStoreLevel>(); }
};

TEST_P(AfterARace, TheLevelListComesBackWithTheLevelJustPlayedSelected) {
  const AfterCase& c = GetParam();
  store->set_int("QuendalHighwayLevel", c.completed_before);
  load_course();
  finish_countdown();
  if (c.outcome == 2) {
    race().GameComplete = 2;
    run_for(3.6);
  } else {
    countdown().CarDead();
    frames(2);
  }
  tap(hud().end_button);  // "Share and Continue" or "Continue"
  frames(2);
  ASSERT_EQ(e->scenes.current(), scenes::kLevelList);
  EXPECT_EQ(list().MyLevelNumber, 9) << "the level just played, not the next one to do";
  EXPECT_EQ(engine::PrefStore(dir / "prefs.json").get_int("LevelSelected"), 9);
  // Coming to the list another way (from the main menu) it opens on the next level to do.
  load(scenes::kLevelList);
  frames(2);
  EXPECT_EQ(list().MyLevelNumber, std::max(c.completed_before, c.outcome == 2 ? 9 : 0) + 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, AfterARace,
                         ::testing::Values(AfterCase{"first_finish", 8, 2}, AfterCase{"replayed_finish", 12, 2},
                                           AfterCase{"game_over", 12, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quendal::testing
