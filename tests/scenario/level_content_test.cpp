// The shipped courses: all thirty read clean, match what the generator makes today, and
// are fair to drive (wide enough, no hairpins, no cliffs, checkpoints before hazards),
// and they grow harder and differ from one another.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "race/level/LevelParser.h"
#include "race/level/LevelWriter.h"
#include "race/level/RoadPath.h"
#include "tools/level_gen/CourseGenerator.h"

namespace {

std::filesystem::path level_file(int n) {
  return std::filesystem::path(QUENDAL_CONTENT_DIR) / "levels" / ("Level" + std::to_string(n) + ".json");
}

class Courses : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int n = 1; n <= levels::kLevelCount; ++n) {
      levels::LevelResult r = levels::load_level_file(level_file(n));
      ASSERT_TRUE(r.ok()) << r.summary();
      all().push_back(*r.level);
    }
  }
  static std::vector<levels::Level>& all() {
    static std::vector<levels::Level> v;
    return v;
  }
  static const levels::Level& level(int n) { return all()[static_cast<size_t>(n - 1)]; }
};

TEST_F(Courses, ShippedFilesAreWhatTheGeneratorMakes) {
  for (int n = 1; n <= levels::kLevelCount; ++n) {
    std::ifstream in(level_file(n), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), levels::write_level(levels::generate_course(n)))
        << "Level" << n << ".json is stale: run level_gen";
  }
}

TEST_F(Courses, FirstIsTheTutorialCourseAndTheRestAreRaces) {
  EXPECT_EQ(level(1).kind, "tutorial");
  EXPECT_TRUE(level(1).obstacles.empty() && level(1).reset_zones.empty() && level(1).deadly_zones.empty());
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    EXPECT_EQ(level(n).kind, "race") << n;
    EXPECT_EQ(level(n).number, n);
  }
}

TEST_F(Courses, RoadsAreFairToDriveWithTilt) {
  for (int n = 1; n <= levels::kLevelCount; ++n) {
    const levels::Level& l = level(n);
    levels::RoadPath path(l.road, l.bridges);
    const auto& s = path.samples();
    float narrowest = 1e9f, tightest = 0.0f, steepest = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
      narrowest = std::min(narrowest, s[i].width);
      tightest = std::max(tightest, std::abs(s[i].curvature));
      if (i + 5 < s.size()) {
        float run = std::hypot(s[i + 5].position.x - s[i].position.x, s[i + 5].position.z - s[i].position.z);
        steepest = std::max(steepest, std::abs(s[i + 5].position.y - s[i].position.y) / std::max(run, 0.1f));
      }
    }
    EXPECT_GE(narrowest, 7.0f) << "Level" << n;
    EXPECT_LE(tightest, 1.0f / 24.0f) << "Level" << n << ": a bend tighter than 24 m";
    EXPECT_LE(steepest, 0.14f) << "Level" << n;
    // The course never comes back close to itself (which would merge the roads).
    float closest = 1e9f;
    for (size_t i = 0; i < s.size(); i += 4)
      for (size_t j = i + 100; j < s.size(); j += 4)
        closest = std::min(closest, glm::length(s[i].position - s[j].position));
    EXPECT_GE(closest, 40.0f) << "Level" << n;
  }
}

TEST_F(Courses, CheckpointsComeBeforeTheirHazards) {
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    const levels::Level& l = level(n);
    levels::RoadPath path(l.road, l.bridges);
    float start = path.project(l.start.position).distance;
    for (size_t i = 0; i < l.reset_zones.size(); ++i) {
      const levels::ResetZone& z = l.reset_zones[i];
      float zone = path.project(z.placement.position).distance - z.size.z * 0.5f;
      float checkpoint = path.project(z.reset.position).distance;
      EXPECT_LT(checkpoint, zone - 10.0f) << "Level" << n << " reset_zones[" << i << "]";
      EXPECT_GE(checkpoint, start - 1.0f) << "Level" << n << " reset_zones[" << i << "]";
    }
    float finish = path.project(l.finish.placement.position).distance;
    EXPECT_GT(finish, path.length() - 60.0f) << "Level" << n;
    EXPECT_LT(start, 30.0f) << "Level" << n;
  }
}

TEST_F(Courses, SlidingBlocksStandFarEnoughApartToTakeOneAtATime) {
  // Two sliding blocks close together would need both gaps to line up at once; beyond
  // 40 m a car can clear one, stop and take a run-up at the next.
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    const levels::Level& l = level(n);
    levels::RoadPath path(l.road, l.bridges);
    std::vector<float> along;
    for (const levels::Obstacle& o : l.obstacles)
      if (o.kind == levels::ObstacleKind::moving) along.push_back(path.project(o.placement.position).distance);
    std::sort(along.begin(), along.end());
    for (size_t i = 1; i < along.size(); ++i)
      EXPECT_GE(along[i] - along[i - 1], 40.0f) << "Level" << n << " at " << along[i - 1] << " m";
  }
}

TEST_F(Courses, GrowHarderAndLongerAlongTheList) {
  auto hazards = [](const levels::Level& l) {
    return l.obstacles.size() + l.bridges.size() * 2 + l.reset_zones.size() / 4;
  };
  auto length = [](const levels::Level& l) { return levels::RoadPath(l.road, l.bridges).length(); };
  float early_len = 0, late_len = 0;
  size_t early_haz = 0, late_haz = 0;
  for (int n = 2; n <= 6; ++n) early_len += length(level(n)), early_haz += hazards(level(n));
  for (int n = 26; n <= 30; ++n) late_len += length(level(n)), late_haz += hazards(level(n));
  EXPECT_GT(late_len, early_len * 2.0f);
  EXPECT_GT(late_haz, early_haz * 2);
  // Bridges over drops from level 5 on; sliding blocks from level 4; gliding ones from 8.
  for (int n = 5; n <= 30; ++n) EXPECT_FALSE(level(n).bridges.empty()) << n;
  for (int n = 4; n <= 30; ++n) {
    bool slides = std::any_of(level(n).obstacles.begin(), level(n).obstacles.end(),
                              [](const levels::Obstacle& o) { return o.kind == levels::ObstacleKind::moving; });
    EXPECT_TRUE(slides) << n;
  }
  for (int n = 8; n <= 30; ++n) {
    bool glides = std::any_of(level(n).obstacles.begin(), level(n).obstacles.end(),
                              [](const levels::Obstacle& o) { return o.kind == levels::ObstacleKind::gliding; });
    EXPECT_TRUE(glides) << n;
  }
}

TEST_F(Courses, DifferInSkyRainAndGround) {
  std::set<std::string> skies;
  int rainy = 0;
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    skies.insert(level(n).sky.preset);
    rainy += level(n).rain ? 1 : 0;
    // Neighbours never share both sky and ground colour.
    if (n > 2) {
      EXPECT_FALSE(level(n).sky.preset == level(n - 1).sky.preset &&
                   level(n).terrain.low_color == level(n - 1).terrain.low_color)
          << n;
    }
  }
  EXPECT_EQ(skies, (std::set<std::string>{"dawn", "noon", "dusk", "overcast", "night"}));
  EXPECT_GE(rainy, 4);
  EXPECT_LE(rainy, 12);
}

TEST(CourseGenerator, SameNumberSameCourse) {
  EXPECT_TRUE(levels::generate_course(12) == levels::generate_course(12));
  EXPECT_FALSE(levels::generate_course(12) == levels::generate_course(13));
}

}  // namespace
