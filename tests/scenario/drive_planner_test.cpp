// The autopilot's decisions before sliding blocks on a straight road: it never commits to
// a block whose close neighbour will still be in the way, never stops inside a block's
// path, and backs off for a run-up rather than standing where it cannot cross in time.
// A driver who times the gaps rolls up to a block that will have moved out of the way
// instead of stopping for it, but never toward one that stays in the way.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/autopilot/DrivePlanner.h"

namespace {

constexpr float kRoadWidth = 10.6f;
constexpr float kReach = 1.2f + 3.0f;  // half the block's length along the road, half a car and a margin

enum class Block { parked_beyond_edge, standing_across };

struct BlockAt {
  float z;
  Block what;
};

levels::Obstacle make_block(const BlockAt& b) {
  levels::Obstacle o;
  o.kind = levels::ObstacleKind::moving;
  o.size = glm::vec3(3.0f, 1.8f, 2.4f);
  if (b.what == Block::parked_beyond_edge) {
    // Strokes across the road so slowly that it stays where it starts, off the road.
    o.placement.position = glm::vec3(-7.8f, 0.95f, b.z);
    o.direction = 1;
    o.distance = 15.6f;
    o.speed = 0.01f;
  } else {
    o.placement.position = glm::vec3(0.0f, 0.95f, b.z);
    o.direction = 0;
    o.distance = 0.0f;
  }
  return o;
}

struct Case {
  std::string name;
  std::vector<BlockAt> blocks;
  float car_z;
  autopilot::Pedal expected;
  bool exactly = true;  // otherwise: anything but `expected`
  float car_speed = 0.0f;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PlannerBeforeBlocks : public ::testing::TestWithParam<Case> {};

TEST_P(PlannerBeforeBlocks, ChoosesThePedal) {
  const Case& c = GetParam();
  levels::Level level;
  for (float z : {0.0f, 200.0f, 400.0f}) level.road.points.push_back({glm::vec3(0.0f, 0.0f, z), kRoadWidth, 0.0f});
  std::vector<autopilot::ObstacleView> seen;
  for (const BlockAt& b : c.blocks) {
    level.obstacles.push_back(make_block(b));
    seen.push_back({level.obstacles.back().placement.position, glm::vec3(0.0f)});
  }
  autopilot::DrivePlanner planner(level);
  autopilot::CarState car;
  car.position = glm::vec3(0.0f, 0.6f, c.car_z);
  car.speed = c.car_speed;
  autopilot::Controls out = planner.plan(car, seen, 1.0f / 60.0f);
  if (c.exactly)
    EXPECT_EQ(out.pedal, c.expected) << "target speed " << out.target_speed;
  else
    EXPECT_NE(out.pedal, c.expected) << "target speed " << out.target_speed;
}

using autopilot::Pedal;
INSTANTIATE_TEST_SUITE_P(
    Cases, PlannerBeforeBlocks,
    ::testing::Values(
        // At rest a full run-up short of the first block of a pair 28 m apart: the first is
        // clear but the second stands across the road, and there is no room to stop
        // between them with a run-up, so the car waits here.
        Case{"ClosePairWaitsAtTheFirst", {{100, Block::parked_beyond_edge}, {128, Block::standing_across}},
             100 - kReach - 14, Pedal::accelerate, false},
        // The same with 44 m between them: it takes the first and stops before the second.
        Case{"FarPairTakesTheFirst", {{100, Block::parked_beyond_edge}, {144, Block::standing_across}},
             100 - kReach - 14, Pedal::accelerate},
        // Standing 3 m short of a block's path: backs off for a run-up (the brake pedal
        // reverses a car at rest).
        Case{"TooCloseBacksOff", {{100, Block::standing_across}}, 100 - kReach - 3, Pedal::brake},
        // The same, with the path of the block behind just at the car's tail: it never
        // reverses into that.
        Case{"TooCloseWithABlockBehindNeverReverses",
             {{100 - kReach - 3 - kReach - 0.5f, Block::parked_beyond_edge}, {100, Block::standing_across}},
             100 - kReach - 3, Pedal::brake, false},
        // At 28 m/s, 80 m short of the first block of a pair 40 m apart whose second block
        // stands across the road, further on than the car usually looks: it brakes now, as
        // it could not stop short of the first once the second came into sight.
        Case{"FastCarBrakesForAGateWhoseSecondBlockIsFarAhead",
             {{100, Block::parked_beyond_edge}, {140, Block::standing_across}}, 100 - kReach - 80, Pedal::brake,
             true, 28.0f},
        // Inside a block's path with a blocked one close ahead: it drives on out of the path.
        Case{"InsideAPathDrivesOn", {{100, Block::parked_beyond_edge}, {128, Block::standing_across}}, 100,
             Pedal::accelerate}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A block crossing the road at 2 m/s, 2 m left of the car's line and moving away from
// it; the car comes at 15 m/s, 30 m short of the block's path, too soon to find it clear.
struct Approach {
  levels::Level level;
  std::vector<autopilot::ObstacleView> seen;
  autopilot::CarState car;
};

Approach approach(bool block_moves) {
  Approach a;
  for (float z : {0.0f, 200.0f, 400.0f}) a.level.road.points.push_back({glm::vec3(0.0f, 0.0f, z), kRoadWidth, 0.0f});
  levels::Obstacle o = make_block({100, Block::standing_across});
  if (block_moves) {
    o.placement.position.x = -8.0f;
    o.direction = 1;
    o.distance = 16.0f;
    o.speed = 2.0f;
  }
  a.level.obstacles.push_back(o);
  a.seen.push_back({glm::vec3(block_moves ? -2.0f : 0.0f, 0.95f, 100.0f), glm::vec3(block_moves ? 2.0f : 0.0f, 0.0f, 0.0f)});
  a.car.position = glm::vec3(0.0f, 0.6f, 100.0f - kReach - 30.0f);
  a.car.speed = 15.0f;
  return a;
}

TEST(PlannerTimingGaps, RollsUpToAGapThatWillOpenAndStopsForABlockThatStays) {
  autopilot::PlannerSettings timing;
  timing.time_gaps = true;
  Approach moving = approach(true);
  autopilot::Controls careful = autopilot::DrivePlanner(moving.level).plan(moving.car, moving.seen, 1.0f / 60.0f);
  EXPECT_TRUE(careful.waiting);
  autopilot::Controls timed = autopilot::DrivePlanner(moving.level, timing).plan(moving.car, moving.seen, 1.0f / 60.0f);
  EXPECT_FALSE(timed.waiting);
  EXPECT_GE(timed.target_speed, 5.0f);
  EXPECT_LT(timed.target_speed, 15.0f);  // slower, to meet the gap

  Approach standing = approach(false);
  autopilot::Controls blocked = autopilot::DrivePlanner(standing.level, timing).plan(standing.car, standing.seen, 1.0f / 60.0f);
  EXPECT_TRUE(blocked.waiting);
}

}  // namespace
