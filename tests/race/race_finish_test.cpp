// What a finish stores and shows, whichever of the clock and the controller takes its
// frame step first.
#include <optional>

#include "RaceFixture.h"
#include "engine/physics/collider.h"
#include "race/GameCompleteFlag.h"
#include "race/RaceRig.h"
#include "race/RaceRules.h"
#include "tests/fixtures/FileSizeLimit.h"

namespace quendal::testing {
namespace {

constexpr const char* kScene = "Level9";  // any level name: the keys are built from it
constexpr double kFrameSeconds = 1.0 / 60.0;

enum class Order { controller_first, clock_first };

// What the finish trigger hears when the player's car enters it.
engine::Contact car_entering() {
  engine::Contact c;
  c.other_tag = kPlayerTag;
  return c;
}

// A flat course with the race rig and a finish, with the clock's object created before
// or after the controller's, which decides whose frame step runs first.
void build_course(engine::Engine& e, Order order) {
  engine::World& world = e.world;
  world.create("Ground").add<engine::Collider>().set_box({400, 1, 400}, {0, -0.5f, 0});
  RaceRigSettings settings;
  settings.car_start = {{0, 0.3f, 0}, {1, 0, 0, 0}};
  RaceRigObjects rig;
  if (order == Order::clock_first) {
    rig.timer = &add_race_clock(world);
    rig.start_timer = &add_race_countdown(world);
    rig.main = &add_race_controller(e, settings);
  } else {
    rig.main = &add_race_controller(e, settings);
    rig.start_timer = &add_race_countdown(world);
    rig.timer = &add_race_clock(world);
  }
  add_driving_buttons(world, rig);
  add_race_sound(world, settings, rig);
  auto& finish = world.create("GameComplete", {0, 1, 200});
  finish.add<engine::Collider>().set_box({20, 4, 2}).is_trigger = true;
  finish.add<GameCompleteFlag>();
}

class FinishFixture : public RaceFixture {
 protected:
  void load_course(Order order) {
    e->scenes.catalogue.add(kScene, {nullptr, [order](engine::Engine& en, std::shared_ptr<void>) {
                                       build_course(en, order);
                                     }});
    load(kScene);
  }
  GameCompleteFlag& flag() { return *object("GameComplete").get<GameCompleteFlag>(); }
  // Runs the race until the clock reads `seconds`, then crosses the finish line as the
  // physics would report it. Long races run in quarter-second frames and come in on
  // frames of 1/64 s, so the race time lands on the exact figure.
  void finish_at(float seconds, double frame_length = kFrameSeconds) {
    const double fine = frame_length == kFrameSeconds ? kFrameSeconds : 1.0 / 64.0;
    while (!accelerator().working) e->run_frame(frame_length);
    for (long i = 0; clock().race_time() < seconds; ++i) {
      ASSERT_LT(i, 100000);
      e->run_frame(clock().race_time() < seconds - 1.0f ? frame_length : fine);
    }
    ASSERT_FLOAT_EQ(clock().race_time(), seconds);
    flag().on_trigger_enter(car_entering());
  }
  std::string key(const char* suffix) const { return std::string(kScene) + suffix; }
};

struct FinishCase {
  const char* what;
  std::optional<float> stored_best;
  float time;
  double frame_length;
  int level_selected;
  std::optional<int> highest_level;
  // expected
  std::optional<float> best_after;  // "ST" after the finish (nullopt: still missing)
  bool new_best;                    // "Bool" written with 10
  int highest_after;
  const char* text;
};

class FinishStorage : public FinishFixture,
                      public ::testing::WithParamInterface<std::tuple<FinishCase, Order>> {};

TEST_P(FinishStorage, StoresSettledValues) {
  // Plain names, not a structured binding: clang 14 cannot capture one in a lambda.
  const FinishCase& c = std::get<0>(GetParam());
  const Order order = std::get<1>(GetParam());
  if (c.stored_best) store->set_float(key("ST"), *c.stored_best);
  store->set_int("LevelSelected", c.level_selected);
  if (c.highest_level) store->set_int("QuendalHighwayLevel", *c.highest_level);
  load_course(order);
  finish_at(c.time, c.frame_length);
  frames(5);

  auto check = [&](const engine::PrefStore& s, const char* when) {
    SCOPED_TRACE(std::string(c.what) + ", " + when);
    EXPECT_FLOAT_EQ(s.get_float(key("YT")), c.time);
    EXPECT_EQ(s.get_int(key("Completed")), 88);
    EXPECT_EQ(s.has_key(key("ST")), c.best_after.has_value());
    if (c.best_after) {
      EXPECT_FLOAT_EQ(s.get_float(key("ST")), *c.best_after);
    }
    EXPECT_EQ(s.has_key(key("Bool")), c.new_best);
    if (c.new_best) {
      EXPECT_EQ(s.get_int(key("Bool")), 10);
    }
    EXPECT_EQ(s.get_int("QuendalHighwayLevel"), c.highest_after);
  };
  check(*store, "in the store");
  EXPECT_EQ(race().FinalString, c.text);
  // Saved: a fresh read of the file agrees.
  engine::PrefStore reread(dir / "prefs.json");
  check(reread, "in the file");
  // Further end steps write the same values again.
  run_for(1.0);
  check(*store, "a second later");
  EXPECT_EQ(race().FinalString, c.text);
  EXPECT_FALSE(store->has_unsaved_changes());
}

const FinishCase kFinishCases[] = {
    {"15.2 s against a best of 40", 40.0f, 15.2f, kFrameSeconds, 3, 2, 40.0f, false, 3,
     "Congratulations..!!!!\n\nYour Time:  0:15.20\nBest Time:   0:40.00"},
    {"35.5 s against a best of 40", 40.0f, 35.5f, kFrameSeconds, 3, 2, 35.5f, true, 3,
     "Congratulations..!!!!\n\nYour Time:  0:35.50\nBest Time:   0:35.50"},
    {"45.5 s against a best of 40", 40.0f, 45.5f, kFrameSeconds, 3, 2, 40.0f, false, 3,
     "Congratulations..!!!!\n\nYour Time:  0:45.50\nBest Time:   0:40.00"},
    {"15.2 s without a stored best", std::nullopt, 15.2f, kFrameSeconds, 3, 3, std::nullopt,
     false, 3, "Congratulations..!!!!\n\nYour Time:  0:15.20\nBest Time:   3:20.00"},
    {"35.5 s without a stored best", std::nullopt, 35.5f, kFrameSeconds, 3, 3, 35.5f, true,
     3, "Congratulations..!!!!\n\nYour Time:  0:35.50\nBest Time:   0:35.50"},
    {"2000 s", 5000.0f, 2000.0f, 0.25, 3, 3, 2000.0f, true, 3,
     "Congratulations..!!!!\n\nYour Time : Very Long Time\nBest Time:   33:20.00"},
    {"level 5 with 7 open", 40.0f, 15.2f, kFrameSeconds, 5, 7, 40.0f, false, 7,
     "Congratulations..!!!!\n\nYour Time:  0:15.20\nBest Time:   0:40.00"},
    {"level 8 with 7 open", 40.0f, 15.2f, kFrameSeconds, 8, 7, 40.0f, false, 8,
     "Congratulations..!!!!\n\nYour Time:  0:15.20\nBest Time:   0:40.00"},
    {"the first finish ever", std::nullopt, 15.2f, kFrameSeconds, 1, std::nullopt,
     std::nullopt, false, 1, "Congratulations..!!!!\n\nYour Time:  0:15.20\nBest Time:   3:20.00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FinishStorage,
                         ::testing::Combine(::testing::ValuesIn(kFinishCases),
                                            ::testing::Values(Order::controller_first,
                                                              Order::clock_first)));

class Finish : public FinishFixture {};

// A disk that takes nothing at the finish: the box says the result is not saved and why,
// the store keeps it, and the next save (a frame later, the disk mended) writes it.
TEST_F(Finish, AResultTheDiskDoesNotTakeIsSaidInTheBoxAndKeptForTheNextSave) {
  store->set_float(key("ST"), 40.0f);
  ASSERT_TRUE(store->save());
  load_course(Order::controller_first);
  const std::string box = "Congratulations..!!!!\n\nYour Time:  0:35.50\nBest Time:   0:35.50";
  {
    testing::FileSizeLimit full(0);
    finish_at(35.5f);
    frames(5);
    EXPECT_EQ(race().FinalString, box + "\nNot saved: File too large");
    EXPECT_TRUE(store->has_unsaved_changes());
    EXPECT_FLOAT_EQ(engine::PrefStore(dir / "prefs.json").get_float(key("ST")), 40.0f) << "the file is the old one";
  }
  frames(1);
  EXPECT_EQ(race().FinalString, box);
  EXPECT_FALSE(store->has_unsaved_changes());
  EXPECT_FLOAT_EQ(engine::PrefStore(dir / "prefs.json").get_float(key("ST")), 35.5f);
}

TEST_F(Finish, TheBoxComesThreeAndAHalfSecondsLater) {
  store->set_float(key("ST"), 40.0f);
  load_course(Order::controller_first);
  finish_at(15.2f);
  const float finished_at = e->clock.time();
  frame();
  EXPECT_EQ(race().GameComplete, 2);
  EXPECT_FALSE(race().working);
  EXPECT_FALSE(clock().working);
  ASSERT_TRUE(run_until([this] { return race().finish_box_ready(); }, 5.0));
  const float waited = e->clock.time() - finished_at;
  EXPECT_GE(waited, 3.5f);
  EXPECT_LT(waited, 3.5f + 2.5f / 60.0f);
  // Shown from the next GUI pass on.
  frame();
  EXPECT_EQ(race().box_shown(), race().FinalString);
}

TEST_F(Finish, NoBoxBeforeThenStaysShown) {
  load_course(Order::clock_first);
  finish_at(15.2f);
  for (int i = 0; i < 200; ++i) {  // 3.33 s
    frame();
    ASSERT_EQ(race().box_shown(), "") << i;
  }
  run_for(1.0);
  EXPECT_EQ(race().box_shown(), race().FinalString);
}

TEST_F(Finish, TheCarIsBrakedToAStop) {
  load_course(Order::controller_first);
  finish_countdown();
  input->touch_down(1, kAcceleratorPoint);
  run_for(3.0);
  ASSERT_GT(controller().speed(), 5.0f);
  flag().on_trigger_enter(car_entering());
  frames(2);
  // The finger still on the pedal no longer reaches the car.
  EXPECT_FLOAT_EQ(controller().inputs().throttle, 0.0f);
  EXPECT_FLOAT_EQ(controller().inputs().brake, 1.0f);
  ASSERT_TRUE(run_until([this] { return controller().speed() < 0.5f; }, 5.0));
}

// The player's own best is kept apart from the best time the limit counts from: a first
// finish slower than the designed time is the player's best, a slower one later is not.
TEST_F(Finish, ThePlayersOwnBestIsKeptApart) {
  store->set_float(key("ST"), 38.0f);  // the designed time
  load_course(Order::controller_first);
  finish_at(39.75f);
  frames(3);
  EXPECT_FLOAT_EQ(store->get_float(key("ST")), 38.0f) << "the limit's best stays";
  EXPECT_FLOAT_EQ(store->get_float(key("PB")), 39.75f);
  load_course(Order::controller_first);
  finish_at(41.0f);
  frames(3);
  EXPECT_FLOAT_EQ(store->get_float(key("PB")), 39.75f) << "a slower finish is no best";
  EXPECT_FLOAT_EQ(store->get_float(key("YT")), 41.0f);
}

}  // namespace
}  // namespace quendal::testing
