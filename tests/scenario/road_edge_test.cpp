// The road's edge on a real course, on every car: a car on the ground beside the road
// drives back onto it at any angle and speed (the ground meets the road, the kerb is a
// ridge a wheel climbs, nothing holds the car back), and one standing there pulls away
// onto it. The ground lies under the road on every course, and the checker refuses a
// course where it does not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "race/level/CourseSafety.h"
#include "race/level/LevelGeometry.h"
#include "race/level/LevelParser.h"
#include "race/level/LevelWorld.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_templates.h"
#include "vehicle/standard_input.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A straight stretch of the course: the sample in the middle of the longest run whose
// bends stay gentle, at least 120 m into the road.
float straight_stretch(const levels::RoadPath& path) {
  const auto& s = path.samples();
  size_t best_start = 0, best_len = 0, start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i].curvature) > 0.004f || s[i].bridge || s[i].distance < 120.0f) {
      start = i + 1;
      continue;
    }
    if (i + 1 - start > best_len) best_len = i + 1 - start, best_start = start;
  }
  return s[best_start + best_len / 2].distance;
}

struct Approach {
  float angle_degrees;  // between the car's heading and the road
  float speed;          // m/s when it sets off toward the road; 0: pulling away from standing
};

struct Outcome {
  bool on_road = false;  // its centre well inside the road with all four wheels on it
  float slowest = 0.0f;  // the least speed on the way, m/s
  float turned = 0.0f;   // degrees its heading moved (a car thrown round by the edge turns)
  float seconds = 0.0f;  // from setting off to being on the road
};

class RoadEdge : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    levels::PreparedLevel p = levels::prepare_level(2, levels::LevelMeshes::for_physics);
    ASSERT_TRUE(p.geometry) << p.error;
    geometry_ = p.geometry;
  }
  static void TearDownTestSuite() { geometry_.reset(); }

  // The car set down `out` metres beyond the road's edge on one side (+1 right, -1 left),
  // pointed at the road by the approach's angle, then driven straight on at its speed.
  Outcome drive_back(int side, Approach a) {
    const levels::LevelGeometry& g = *geometry_;
    engine::Engine engine;
    engine::PhysicsWorld physics;
    engine::PrefStore prefs;
    physics.attach(engine);
    prefs.attach(engine);
    levels::build_level_world(engine, g);
    const float along = straight_stretch(g.path);
    const levels::RoadSample r = g.path.at(along);
    const glm::vec3 tangent = glm::normalize(glm::vec3(r.tangent.x, 0.0f, r.tangent.z));
    const glm::vec3 right = glm::normalize(glm::vec3(r.right.x, 0.0f, r.right.z));
    const float out = 4.0f;
    glm::vec3 at = r.position + right * (float(side) * (r.width * 0.5f + g.level.road.kerb_height + 0.6f + out));
    // Set back along the road so the car meets the edge at the stretch's middle.
    const float a_rad = glm::radians(a.angle_degrees);
    const glm::vec3 heading = tangent * std::cos(a_rad) - right * (float(side) * std::sin(a_rad));
    at -= tangent * (std::cos(a_rad) * (out + 2.0f) / std::max(std::sin(a_rad), 0.05f));
    at.y = g.surface_height(at.x, at.z) + 0.3f;
    const float yaw = std::atan2(heading.x, heading.z);
    engine::GameObject& car_object = engine.world.instantiate(vehicle::car_templates().at(size_t(GetParam())), at,
                                                              glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    car_object.get<vehicle::StandardInput>()->enabled = false;
    auto& car = *car_object.get<vehicle::CarController>();
    car.set_inputs(0, 0, 1, 0);
    for (int i = 0; i < 40; ++i) engine.run_frame(kFrame);
    // Off it goes the way it points as it stands there (the ground's lie may have turned it).
    const glm::vec3 pointing = car_object.transform().forward();
    if (a.speed > 0.0f) car.body()->set_velocity(pointing * a.speed);
    Outcome o;
    o.slowest = 1e9f;
    const float start_heading = std::atan2(pointing.x, pointing.z);
    const float limit = (out + r.width) / std::max(std::sin(a_rad), 0.2f) / std::max(a.speed, 5.0f) + 6.0f;
    for (int i = 0; i < int(limit / kFrame); ++i) {
      // Hold the speed it came with (or pull away at full throttle), the wheel straight.
      const float v = car.speed();
      car.set_inputs(0.0f, a.speed == 0.0f || v < a.speed ? 1.0f : 0.2f, 0.0f, 0.0f);
      engine.run_frame(kFrame);
      o.seconds = float(i + 1) * float(kFrame);
      if (o.seconds > 0.3f || a.speed == 0.0f) o.slowest = std::min(o.slowest, car.speed());
      const glm::vec3 f = car_object.transform().forward();
      float turn = glm::degrees(std::atan2(f.x, f.z) - start_heading);
      turn = std::fmod(turn + 540.0f, 360.0f) - 180.0f;
      o.turned = std::max(o.turned, std::abs(turn));
      const levels::RoadProjection q = g.path.project(car_object.transform().position());
      bool all_on = car.grounded_wheels() == 4;
      for (int w = 0; w < 4; ++w) all_on = all_on && car.wheel(w).surface == g.level.road.surface;
      if (std::getenv("EDGE_TRACE") && i % 15 == 0)
        std::printf("  t %.2f lateral %.2f y %.2f speed %.1f turned %.1f wheels %d %s %s %s %s\n", o.seconds, q.lateral,
                    car_object.transform().position().y - g.path.at(q.distance).position.y, car.speed(), turn,
                    car.grounded_wheels(), vehicle::surface_name(car.wheel(0).surface),
                    vehicle::surface_name(car.wheel(1).surface), vehicle::surface_name(car.wheel(2).surface),
                    vehicle::surface_name(car.wheel(3).surface));
      if (std::abs(q.lateral) < r.width * 0.5f - 2.0f && all_on) {
        o.on_road = true;
        break;
      }
    }
    if (a.speed == 0.0f) o.slowest = 0.0f;
    engine.world.clear();
    return o;
  }

  static std::shared_ptr<levels::LevelGeometry> geometry_;
};

std::shared_ptr<levels::LevelGeometry> RoadEdge::geometry_;

TEST_P(RoadEdge, ACarOnTheGroundDrivesBackOntoTheRoadAtAnyAngleAndSpeed) {
  const Approach approaches[] = {{15, 10}, {15, 25}, {30, 5},  {30, 15}, {30, 30},
                                 {60, 10}, {60, 25}, {90, 5},  {90, 15}, {30, 0}, {90, 0}};
  for (int side : {-1, 1})
    for (const Approach& a : approaches) {
      const Outcome o = drive_back(side, a);
      const std::string what = "car " + std::to_string(GetParam()) + (side > 0 ? " right" : " left") +
                               " side, " + std::to_string(int(a.angle_degrees)) + " degrees at " +
                               std::to_string(int(a.speed)) + " m/s";
      std::printf("%s: %s after %.1f s, slowest %.1f m/s, turned %.0f degrees\n", what.c_str(),
                  o.on_road ? "on the road" : "NOT on the road", o.seconds, o.slowest, o.turned);
      EXPECT_TRUE(o.on_road) << what;
      // Nothing stops it: it keeps most of its speed over the edge and kerb (at a walking
      // pace a low car's nose may brush the apron), and goes on the way it pointed (a step
      // it hits throws it round).
      if (a.speed > 0.0f) EXPECT_GT(o.slowest, 0.7f * a.speed - 1.0f) << what;
      EXPECT_LT(o.turned, 20.0f) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCar, RoadEdge, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "Car" + std::to_string(info.param); });

}  // namespace

namespace {

// The road lies above the ground on every course, its kerbs and banked bends included,
// as the level checker requires.
constexpr float kLargestStep = 0.08f;  // m from the apron's far border down to the ground

TEST(GroundUnderTheRoad, OnEveryCourseTheRoadLiesAboveTheGround) {
  for (int n = 1; n <= levels::kLevelCount; ++n) {
    levels::LevelResult r = levels::load_level_file(levels::level_file_path(n));
    ASSERT_TRUE(r.ok()) << r.summary();
    const levels::RoadPath path(r.level->road, r.level->bridges);
    const levels::TerrainGrid grid = levels::build_terrain(*r.level, path);
    const auto over = levels::ground_over_road(grid, path, levels::kKerbWidth, levels::kGroundUnderRoadMin - 0.005f);
    EXPECT_TRUE(over.empty()) << "Level" << n << ": " << over.size() << " points, first at " << over.front().distance
                              << " m, " << over.front().lateral << " m across";
    // And the ground meets the road: where the apron beyond the kerbs ends, the ground
    // is no lower than a small step a wheel rolls up, no taller than a kerb's ridge and
    // a little (but where the course means it to lie low: a gorge by a bridge, the basin
    // of a water, mud or drop zone), on the banked bends too.
    int deep = 0, counted = 0;
    float worst = 0.0f, worst_at = 0.0f;
    auto meant_low = [&](const glm::vec3& p) {
      for (const levels::Bridge& b : r.level->bridges) {
        const float d = path.project(p).distance;
        if (d > b.start - 40.0f && d < b.end + 40.0f) return true;
      }
      for (const auto& z : r.level->reset_zones)
        if (glm::length(glm::vec2(p.x - z.placement.position.x, p.z - z.placement.position.z)) <
            0.5f * glm::length(glm::vec2(z.size.x, z.size.z)) + 12.0f)
          return true;
      for (const auto& z : r.level->deadly_zones)
        if (glm::length(glm::vec2(p.x - z.placement.position.x, p.z - z.placement.position.z)) <
            0.5f * glm::length(glm::vec2(z.size.x, z.size.z)) + 12.0f)
          return true;
      return false;
    };
    for (const levels::RoadSample& s : path.samples())
      for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 p = s.position + s.right * (side * (s.width * 0.5f + levels::kKerbWidth + levels::kApronWidth)) -
                            s.up * levels::kApronDrop;
        if (s.bridge || meant_low(p)) continue;
        ++counted;
        const float step = p.y - grid.height_at(p.x, p.z);
        deep += step > kLargestStep;
        if (step > worst) {
          worst = step;
          worst_at = s.distance;
        }
        if (std::getenv("EDGE_TRACE") && step > kLargestStep)
          std::printf("  Level%d at %.0f m side %+.0f: step %.2f right.y %.3f curvature %.4f width %.1f\n", n, s.distance,
                      side, step, s.right.y, s.curvature, s.width);
      }
    EXPECT_EQ(deep, 0) << "Level" << n << ": " << deep << " of " << counted << " places beside the kerbs, the worst "
                       << worst << " m at " << worst_at << " m";
  }
}

// A course whose ground is laid flat through a banked bend (the road's low side sinks
// into it) is refused by the checker, with where.
TEST(GroundUnderTheRoad, TheCheckerRefusesGroundOverABankedBend) {
  levels::Level level;
  level.road.points = {{{0, 0, 0}, 10.0f, 0.0f}, {{0, 0, 60}, 10.0f, 12.0f}, {{0, 0, 120}, 10.0f, 12.0f},
                       {{0, 0, 180}, 10.0f, 0.0f}};
  const levels::RoadPath path(level.road, level.bridges);
  levels::TerrainGrid flat;
  flat.origin = {-60.0f, -60.0f};
  flat.cell = 6.0f;
  flat.columns = 21;
  flat.rows = 51;
  flat.heights.assign(size_t(flat.columns * flat.rows), -0.1f);
  const auto faults = levels::ground_over_road_faults(path, flat);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].field, "terrain");
  EXPECT_NE(faults[0].what.find("the ground covers the road from"), std::string::npos) << faults[0].what;
  // The same road over ground shaped by the builder is clear.
  level.terrain.amplitude = 0.0f;
  EXPECT_TRUE(levels::ground_over_road_faults(path, levels::build_terrain(level, path)).empty());
}

}  // namespace
