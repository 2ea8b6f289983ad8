// The hazards and the finish on the real physics: the obstacles' stroke, the one-second
// arming of a moving obstacle, reset zones, deadly zones and repeated finishes.
#include <algorithm>
#include <optional>

#include "RaceFixture.h"
#include "engine/audio/sound_player.h"
#include "engine/physics/collider.h"
#include "race/GameCompleteFlag.h"
#include "race/HUrdleBoxRidder.h"
#include "race/HurdleBox.h"
#include "race/RaceRig.h"
#include "race/RaceRules.h"

namespace quendal::testing {
namespace {

// Sees the obstacle's contacts as the obstacle does.
class ContactProbe : public engine::Component {
 public:
  void on_contact_stay(const engine::Contact& c) override {
    if (c.other_tag == tag) touching = true;
  }
  void on_contact_exit(const engine::Contact&) override { ++exits; }
  std::string tag = "Player";
  bool touching = false;  // in the last physics step
  int exits = 0;
};

constexpr const char* kCourse = "HazardCourse";
const glm::vec3 kWallStart{1.6f, 1.0f, 0.0f};  // its face 0.35 m right of the car's side
const glm::vec3 kSlabAt{60.0f, 0.25f, 0.0f};

// Flat ground, the race rig, and a still obstacle standing to the right of the car.
void build_hazard_course(engine::Engine& e) {
  e.world.create("Ground").add<engine::Collider>().set_box({400, 1, 400}, {0, -0.5f, 0});
  RaceRigSettings settings;
  settings.car_start = {{0, 0.3f, 0}, {1, 0, 0, 0}};
  add_race_rig(e, settings);
  auto& wall = e.world.create("Wall", kWallStart);
  wall.add<engine::RigidBody>().is_kinematic = true;
  wall.add<engine::Collider>().set_box({0.5f, 2.0f, 6.0f});
  wall.add<HurdleBox>().Direction = 0;  // it stays where the test puts it
  wall.add<ContactProbe>();
  // A slab far from the car, for touches that begin and end exactly when a test says.
  auto& slab = e.world.create("Slab", kSlabAt);
  slab.add<engine::RigidBody>().is_kinematic = true;
  slab.add<engine::Collider>().set_box({4.0f, 0.5f, 4.0f});
  slab.add<HurdleBox>().Direction = 0;
  slab.add<ContactProbe>();
}

class Obstacle : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    e->scenes.catalogue.add(kCourse, {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                        build_hazard_course(en);
                                      }});
    load(kCourse);
    finish_countdown();
  }
  engine::GameObject& wall() { return object("Wall"); }
  HurdleBox& hurdle() { return *wall().get<HurdleBox>(); }
  ContactProbe& probe() { return *wall().get<ContactProbe>(); }
  bool life_being_lost() { return countdown().shown_text().rfind("Lives left", 0) == 0; }
  // One frame with the wall pressing toward the car at 0.5 m/s.
  void push() {
    wall().transform().local_position.x -= 0.5f * static_cast<float>(kFrame);
    frame();
  }
  // Presses until the car is touched; returns the game time of the first contact step.
  float push_until_touching() {
    for (int i = 0; i < 300 && !probe().touching; ++i) push();
    EXPECT_TRUE(probe().touching);
    return e->clock.time();
  }
};

TEST_F(Obstacle, ALifeAfterASecondOfContactAndBackToTheResetPlacement) {
  const Placement reset{{0.0f, 0.3f, 40.0f}, glm::angleAxis(1.0f, glm::vec3(0, 1, 0))};
  hurdle().ResetPosition = reset;
  const float touched = push_until_touching();
  while (!life_being_lost()) {
    ASSERT_LT(e->clock.time() - touched, 1.5f);
    push();
  }
  const float took = e->clock.time() - touched;
  EXPECT_GT(took, 1.0f);
  EXPECT_LT(took, 1.15f);
  EXPECT_EQ(countdown().shown_text(), "Lives left 3");
  // Put at the obstacle's reset placement, not moving.
  EXPECT_NEAR(glm::distance(car().transform().position(), reset.position), 0.0f, 0.1f);
  EXPECT_LT(glm::length(body().velocity()), 0.3f);
  EXPECT_EQ(race().CarPosition.position, reset.position);
  run_for(1.6);
  EXPECT_EQ(countdown().Life, 2);
}

TEST_F(Obstacle, WithoutAResetPlacementTheCarStays) {
  push_until_touching();
  while (!life_being_lost()) {
    ASSERT_LT(e->clock.time(), 30.0f);
    push();
  }
  EXPECT_LT(std::abs(car().transform().position().z), 1.0f);
  EXPECT_EQ(race().CarPosition.position, glm::vec3(0, 0.3f, 0));
}

// A player's body set down on the slab and lifted off again: a touch that begins and ends
// when the test says (a car pushed about by a wall bounces and touches several times).
class ShortTouch : public Obstacle {
 protected:
  void SetUp() override {
    Obstacle::SetUp();
    auto& box = e->world.create("PlayerBox", off_slab());
    box.set_tag("Player");
    box.add<engine::RigidBody>(100.0f);
    box.add<engine::Collider>().set_box({1.0f, 1.0f, 1.0f});
    frames(2);
  }
  HurdleBox& slab() { return *object("Slab").get<HurdleBox>(); }
  ContactProbe& slab_probe() { return *object("Slab").get<ContactProbe>(); }
  engine::RigidBody& box() { return *object("PlayerBox").get<engine::RigidBody>(); }
  static glm::vec3 on_slab() { return kSlabAt + glm::vec3(0.0f, 0.25f + 0.5f, 0.0f); }
  static glm::vec3 off_slab() { return kSlabAt + glm::vec3(0.0f, 5.0f, 0.0f); }
  // Sets the box down (held still) and returns the game time of the first contact step.
  float set_down() {
    slab_probe().touching = false;
    for (int i = 0; i < 10 && !slab_probe().touching; ++i) {
      if (i == 0) {
        box().set_position(on_slab());
        box().set_velocity(glm::vec3(0));
      }
      frame();
    }
    EXPECT_TRUE(slab_probe().touching);
    return e->clock.time();
  }
  void lift_off() {
    for (int i = 0; i < 2; ++i) {
      hold_off();
      frame();
    }
  }
  void hold_off() {
    box().set_position(off_slab());
    box().set_velocity(glm::vec3(0));
  }
  // Runs frames (keeping the box lifted when it is off) until game time t.
  void run_to(float t, bool keep_off) {
    while (e->clock.time() < t) {
      if (keep_off) hold_off();
      frame();
    }
  }
};

TEST_F(ShortTouch, ArmsFromOneSecondAfterTheStartToFourAfterTheEnd) {
  const float began = set_down();
  run_to(began + 0.3f, false);
  const int exits_before = slab_probe().exits;
  lift_off();
  ASSERT_EQ(slab_probe().exits, exits_before + 1);
  const float ended = e->clock.time();
  EXPECT_FALSE(life_being_lost());
  run_to(began + 0.95f, true);
  EXPECT_FALSE(slab().Hurts);
  run_to(began + 1.05f, true);
  EXPECT_TRUE(slab().Hurts);
  run_to(ended + 3.9f, true);
  EXPECT_TRUE(slab().Hurts);
  run_to(ended + 4.1f, true);
  EXPECT_FALSE(slab().Hurts);
  EXPECT_EQ(countdown().Life, 3);
  EXPECT_EQ(slab_probe().exits, exits_before + 1);
}

TEST_F(ShortTouch, ANewTouchInsideTheWindowCostsALifeAtOnce) {
  const float began = set_down();
  run_to(began + 0.3f, false);
  lift_off();
  run_to(began + 2.0f, true);
  ASSERT_TRUE(slab().Hurts);
  set_down();
  EXPECT_TRUE(life_being_lost());
  EXPECT_FALSE(slab().Hurts);
}

TEST_F(ShortTouch, ANewTouchAfterTheWindowNeedsAFullSecond) {
  const float began = set_down();
  run_to(began + 0.3f, false);
  lift_off();
  const float ended = e->clock.time();
  run_to(ended + 4.2f, true);
  ASSERT_FALSE(slab().Hurts);
  const float again = set_down();
  while (!life_being_lost()) {
    ASSERT_LT(e->clock.time() - again, 1.5f);
    frame();
  }
  EXPECT_GT(e->clock.time() - again, 1.0f);
  EXPECT_LT(e->clock.time() - again, 1.0f + 3.0f / 60.0f);
}

TEST_F(Obstacle, SomethingNotThePlayerNeverCostsALife) {
  // The car is taken out of the way; a crate stands where it was.
  body().set_position({0.0f, 0.3f, -60.0f});
  auto& crate = e->world.create("Crate", {0.0f, 0.6f, 0.0f});
  crate.add<engine::RigidBody>(200.0f);
  crate.add<engine::Collider>().set_box({1.8f, 1.2f, 3.0f});
  probe().tag = "Untagged";
  push_until_touching();
  for (int i = 0; i < 60 * 3; ++i) push();
  EXPECT_TRUE(probe().touching);
  EXPECT_FALSE(hurdle().Hurts);
  EXPECT_FALSE(life_being_lost());
  EXPECT_EQ(countdown().Life, 3);
}

// ---------------------------------------------------------------------------------------

struct StrokeCase {
  int direction;
  float speed, distance;
  glm::vec3 start;
};

class Stroke : public RaceFixture, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(Stroke, MovesBetweenTravelAndTravelPlusDistance) {
  const StrokeCase& c = GetParam();
  e->scenes.catalogue.add("StrokeCourse", {nullptr, [c](engine::Engine& en, std::shared_ptr<void>) {
                                             auto& o = en.world.create("Mover", c.start);
                                             auto& h = o.add<HurdleBox>();
                                             h.Direction = c.direction;
                                             h.Speed = c.speed;
                                             h.Distance = c.distance;
                                           }});
  // The menus ran for a while before the race: the stroke still starts with the race.
  e->scenes.catalogue.add("Menus", {});
  load("Menus");
  frames(97);
  load("StrokeCourse");
  auto& mover = object("Mover");
  const int axis = c.direction - 1;
  EXPECT_FLOAT_EQ(mover.get<HurdleBox>()->travel(), c.start[axis]);
  float low = 1e9f, high = -1e9f;
  std::vector<float> samples;
  for (int i = 0; i < 6 * 60; ++i) {
    frame();
    const glm::vec3 p = mover.transform().local_position;
    const float t = static_cast<float>((i + 1) * kFrame);  // the race's own time
    EXPECT_NEAR(p[axis], c.start[axis] + ping_pong(t * c.speed, c.distance), 1e-4f);
    for (int other = 0; other < 3; ++other) {
      if (other == axis) continue;
      EXPECT_FLOAT_EQ(p[other], c.start[other]);
    }
    low = std::min(low, p[axis]);
    high = std::max(high, p[axis]);
    samples.push_back(p[axis]);
  }
  EXPECT_NEAR(low, c.start[axis], 0.05f);
  EXPECT_NEAR(high, c.start[axis] + c.distance, 0.05f);
  // A full cycle takes 2 x Distance / Speed.
  const int period = static_cast<int>(2.0f * c.distance / c.speed * 60.0f + 0.5f);
  for (size_t i = 0; i + period < samples.size(); i += 7)
    EXPECT_NEAR(samples[i], samples[i + period], 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Stroke,
                         ::testing::Values(StrokeCase{2, 2.0f, 3.0f, {1.0f, 5.0f, -2.0f}},
                                           StrokeCase{1, 4.0f, 6.0f, {-3.0f, 0.5f, 9.0f}},
                                           StrokeCase{3, 1.0f, 1.0f, {0.0f, 1.0f, 2.0f}}));

class Gliding : public RaceFixture {};

TEST_F(Gliding, AnObstacleWithAnotherDirectionStaysPut) {
  e->scenes.catalogue.add("StillCourse", {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                            en.world.create("Mover", {1, 2, 3}).add<HurdleBox>().Direction = 4;
                                            en.world.create("Glider", {4, 5, 6}).add<HUrdleBoxRidder>().Direction = 0;
                                          }});
  load("StillCourse");
  run_for(2.0);
  EXPECT_EQ(object("Mover").transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(object("Glider").transform().position(), glm::vec3(4, 5, 6));
  EXPECT_EQ(object("Glider").get<HUrdleBoxRidder>()->temp, glm::vec3(4, 5, 6));
}

TEST_F(Gliding, EasesAlongTheStroke) {
  e->scenes.catalogue.add("GlideCourse", {nullptr, [](engine::Engine& en, std::shared_ptr<void>) {
                                            auto& g = en.world.create("Glider", {5, 1, 0}).add<HUrdleBoxRidder>();
                                            g.Direction = 1;
                                            g.Speed = 2.0f;
                                            g.Distance = 3.0f;
                                          }});
  e->scenes.catalogue.add("Menus", {});
  load("Menus");
  frames(41);
  load("GlideCourse");
  auto& glider = object("Glider");
  auto& ridder = *glider.get<HUrdleBoxRidder>();
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 6 * 60; ++i) {
    const glm::vec3 before = glider.transform().position();
    frame();
    const float t = static_cast<float>((i + 1) * kFrame);  // the race's own time
    EXPECT_NEAR(ridder.temp.x, 5.0f + ping_pong(t * 2.0f, 3.0f), 1e-4f);
    // It moves a part of the way toward the aim each frame.
    const float expected = before.x + (ridder.temp.x - before.x) * (2.0f / 60.0f);
    EXPECT_NEAR(glider.transform().position().x, expected, 1e-4f);
    low = std::min(low, glider.transform().position().x);
    high = std::max(high, glider.transform().position().x);
  }
  EXPECT_GT(low, 4.99f);
  EXPECT_LT(high, 8.0f);
  EXPECT_GT(high - low, 1.0f);
}

// ---------------------------------------------------------------------------------------

class Zones : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    load();
    finish_countdown();
  }
  // Puts the car, standing, on the ground at x, z (the ground's height is y).
  void put_car_at(glm::vec3 where) {
    body().set_position_and_rotation({where.x, where.y + 0.3f, where.z}, {1, 0, 0, 0});
    body().set_velocity(glm::vec3(0));
  }
  // The floor under a trigger zone's centre (zones are 3 m and the finish 6 m high, and
  // stand on the ground or the road).
  static glm::vec3 zone_ground(glm::vec3 centre) {
    const float half = centre.y > 5.0f ? 3.0f : test_level_layout().zone_size.y * 0.5f;
    return centre - glm::vec3(0, half, 0);
  }
  bool at_checkpoint() {
    return glm::distance(car().transform().position(), test_level_layout().checkpoint.position) < 0.2f;
  }
};

TEST_F(Zones, AResetZoneWithOneLifeLeft) {
  countdown().Life = 1;
  put_car_at(zone_ground(test_level_layout().reset_zone));
  ASSERT_TRUE(run_until([this] { return at_checkpoint(); }, 0.2));
  EXPECT_EQ(race().GameComplete, 0);
  EXPECT_EQ(countdown().shown_text(), "Lives left 1");
  const float back = e->clock.time();
  ASSERT_TRUE(run_until([this] { return race().GameComplete == 1; }, 2.0));
  EXPECT_NEAR(e->clock.time() - back, 1.5f, 2.0f / 60.0f);
  EXPECT_EQ(countdown().shown_text(), "No Lives Left");
  frame();
  EXPECT_EQ(race().box_shown(), "Game Over\n\nNo Lives Left..");
}

TEST_F(Zones, AResetZoneTwiceCostsTwoLives) {
  put_car_at(zone_ground(test_level_layout().reset_zone));
  ASSERT_TRUE(run_until([this] { return at_checkpoint(); }, 0.2));
  frames(3);
  put_car_at(zone_ground(test_level_layout().reset_zone));
  ASSERT_TRUE(run_until([this] { return at_checkpoint(); }, 0.2));
  run_for(2.0);
  EXPECT_EQ(countdown().Life, 1);
  EXPECT_EQ(race().GameComplete, 0);
}

TEST_F(Zones, ADeadlyZoneEndsTheRaceAtOnce) {
  ASSERT_EQ(countdown().Life, 3);
  put_car_at(zone_ground(test_level_layout().deadly_zone));
  ASSERT_TRUE(run_until([this] { return race().GameComplete == 1; }, 0.1));
  EXPECT_EQ(countdown().shown_text(), "") << "not \"No Lives Left\" with three lives";
  EXPECT_EQ(countdown().Life, 3);
  frame();
  EXPECT_EQ(race().box_shown(), "Game Over\n\nOff the Course..");
  EXPECT_FALSE(clock().working);
}

TEST_F(Zones, ADeadlyZoneWhileALifeIsBeingLostCountsNoMoreLives) {
  put_car_at(zone_ground(test_level_layout().reset_zone));
  ASSERT_TRUE(run_until([this] { return at_checkpoint(); }, 0.2));
  ASSERT_EQ(countdown().shown_text(), "Lives left 3");
  put_car_at(zone_ground(test_level_layout().deadly_zone));
  ASSERT_TRUE(run_until([this] { return race().GameComplete == 1; }, 0.1));
  run_for(4.0);
  EXPECT_EQ(countdown().shown_text(), "");
  EXPECT_EQ(countdown().Life, 3);
  EXPECT_EQ(race().box_shown(), "Game Over\n\nOff the Course..");
}

TEST_F(Zones, TheFinishEnteredTwice) {
  auto& flag = *object("GameComplete").get<GameCompleteFlag>();
  run_for(1.0);
  put_car_at(zone_ground(test_level_layout().finish));
  ASSERT_TRUE(run_until([this] { return race().GameComplete == 2; }, 0.1));
  EXPECT_FALSE(clock().working);
  EXPECT_TRUE(flag.jingle()->is_playing());
  const float time = clock().race_time();
  frames(3);
  EXPECT_FLOAT_EQ(store->get_float(std::string(kTestLevelName) + "YT"), time);
  EXPECT_GT(time, 1.0f);

  flag.jingle()->stop();
  put_car_at(zone_ground(test_level_layout().finish) - glm::vec3(10, 0, 0));
  frames(5);
  put_car_at(zone_ground(test_level_layout().finish));
  ASSERT_TRUE(run_until([&] { return flag.jingle()->is_playing(); }, 0.1));
  EXPECT_EQ(race().GameComplete, 2);
  frames(3);
  EXPECT_FLOAT_EQ(clock().race_time(), time);
  EXPECT_FLOAT_EQ(store->get_float(std::string(kTestLevelName) + "YT"), time);
}

TEST_F(Zones, ABlockThatIsNotTheCarSetsNoZoneOff) {
  // A block sweeping through the finish once stored a finish at 0.00 s: the zones react to
  // the player's car alone.
  const std::string yt = std::string(kTestLevelName) + "YT";
  const float stored = store->get_float(yt);
  const auto& layout = test_level_layout();
  int n = 0;
  for (glm::vec3 centre : {layout.reset_zone, layout.deadly_zone, layout.finish}) {
    auto& block = e->world.create("Block" + std::to_string(n++), zone_ground(centre) + glm::vec3(0, 0.6f, 0));
    block.add<engine::RigidBody>(200.0f);
    block.add<engine::Collider>().set_box({1.0f, 1.0f, 1.0f});
    run_for(1.0);
    EXPECT_EQ(countdown().Life, 3) << "block in the zone at " << centre.x << ", " << centre.z;
    EXPECT_EQ(race().GameComplete, 0);
    EXPECT_TRUE(clock().working);
    EXPECT_FALSE(object("GameComplete").get<GameCompleteFlag>()->jingle()->is_playing());
    e->world.destroy(block);
    frame();
  }
  EXPECT_FLOAT_EQ(store->get_float(yt), stored);
  EXPECT_EQ(race().box_shown(), "");
}

TEST_F(Zones, LeavingTheAppStopsTheJingleForGood) {
  auto& flag = *object("GameComplete").get<GameCompleteFlag>();
  put_car_at(zone_ground(test_level_layout().finish));
  ASSERT_TRUE(run_until([&] { return flag.jingle()->is_playing(); }, 0.1));
  // What the platform tells every component when the app goes to the background and back.
  for (bool paused : {true, false})
    for (engine::GameObject* o : e->world.objects())
      for (auto& c : o->components()) c->on_app_pause(paused);
  frames(2);
  EXPECT_FALSE(flag.jingle()->is_playing());
}

}  // namespace
}  // namespace quendal::testing
