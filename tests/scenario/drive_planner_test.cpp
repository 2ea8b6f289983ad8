// The autopilot's decisions before sliding blocks on a straight road: it never commits to
// a block whose close neighbour will still be in the way, never stops inside a block's
// path, and backs off for a run-up rather than standing where it cannot cross in time.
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
        // Inside a block's path with a blocked one close ahead: it drives on out of the path.
        Case{"InsideAPathDrivesOn", {{100, Block::parked_beyond_edge}, {128, Block::standing_across}}, 100,
             Pedal::accelerate}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
