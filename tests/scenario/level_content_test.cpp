// The shipped courses: all thirty read clean, match what the generator makes today, and
// are fair to drive (wide enough, bends no tighter than 24 m, no cliffs, checkpoints before
// hazards), and they grow harder, differ from one another and show six settings.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "race/level/LevelParser.h"
#include "race/level/LevelWriter.h"
#include "race/level/CourseSafety.h"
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
#if defined(__clang__)
  // The shipped files are written by the release build (g++); the clang sanitizer build
  // rounds some of the generator's arithmetic differently, so only the release run
  // compares them byte for byte.
  GTEST_SKIP() << "shipped files are compared in the release build";
#endif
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
    // Room to stop beyond the finish, and not much more.
    EXPECT_GE(path.length() - finish, 100.0f) << "Level" << n;
    EXPECT_LE(path.length() - finish, 130.0f) << "Level" << n;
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

// The difficulty curve: length, bends and hazards rise level by level; a level may rest a
// little below the hardest before it, never far; every tenth level is a showpiece, harder
// than the two before it; and each hazard kind is met from its own level on.
TEST_F(Courses, GrowHarderAlongTheListWithSmallRests) {
  std::vector<levels::CourseSummary> sums(levels::kLevelCount + 1);
  for (int n = 2; n <= levels::kLevelCount; ++n) sums[static_cast<size_t>(n)] = levels::summarize(level(n));
  // Measured against the levels before, leaving out the showpieces (a rest may follow one).
  // The time a course takes (on the careful autopilot's plan) rises steadily; its length
  // only in trend, since a course of long sweepers is laid longer than a twisty one.
  float slowest = 0.0f, longest = 0.0f;
  int most_hazards = 0;
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    const levels::CourseSummary& c = sums[static_cast<size_t>(n)];
    EXPECT_GE(c.estimated_time, slowest * 0.9f) << "Level" << n << " is much quicker than a level before it";
    EXPECT_GE(c.length, longest * 0.7f) << "Level" << n << " is much shorter than a level before it";
    EXPECT_GE(c.hazards, most_hazards - 2) << "Level" << n << " has far fewer hazards than a level before it";
    if (n % 10 == 0) continue;
    slowest = std::max(slowest, c.estimated_time);
    longest = std::max(longest, c.length);
    most_hazards = std::max(most_hazards, c.hazards);
  }
  auto sum_of = [&](int from, int to, auto field) {
    float t = 0.0f;
    for (int n = from; n <= to; ++n) t += static_cast<float>(field(sums[static_cast<size_t>(n)]));
    return t;
  };
  auto length = [](const levels::CourseSummary& c) { return c.length; };
  auto bends = [](const levels::CourseSummary& c) { return c.bends; };
  auto hazards = [](const levels::CourseSummary& c) { return c.hazards; };
  EXPECT_GT(sum_of(26, 30, length), 2.0f * sum_of(2, 6, length));
  EXPECT_GT(sum_of(26, 30, bends), 2.0f * sum_of(2, 6, bends));
  EXPECT_GT(sum_of(26, 30, hazards), 3.0f * sum_of(2, 6, hazards));
  for (int n : {10, 20, 30}) {
    const levels::CourseSummary& show = sums[static_cast<size_t>(n)];
    for (int k : {n - 1, n - 2}) {
      EXPECT_GT(show.estimated_time, sums[static_cast<size_t>(k)].estimated_time) << "showpiece Level" << n;
      EXPECT_GE(show.hazards, sums[static_cast<size_t>(k)].hazards) << "showpiece Level" << n;
    }
    EXPECT_GE(show.hazard_kinds, 4) << "showpiece Level" << n;
  }
  // The level that brings a kind in has it.
  auto has = [&](int n, auto pred) {
    const levels::Level& l = level(n);
    return std::any_of(l.obstacles.begin(), l.obstacles.end(), pred);
  };
  EXPECT_TRUE(has(4, [](const levels::Obstacle& o) { return o.kind == levels::ObstacleKind::moving; }));
  EXPECT_TRUE(has(7, [](const levels::Obstacle& o) { return o.kind == levels::ObstacleKind::gliding; }));
  EXPECT_FALSE(level(5).bridges.empty());
  for (int n = 2; n <= 3; ++n) EXPECT_TRUE(level(n).obstacles.empty() && level(n).bridges.empty()) << "Level" << n << " is a first race";
}

TEST_F(Courses, EveryCourseHasItsOwnNameAndItsOwnLayout) {
  std::set<std::string> titles;
  for (int n = 1; n <= levels::kLevelCount; ++n) {
    const levels::Level& l = level(n);
    EXPECT_FALSE(l.title.empty()) << "Level" << n;
    // No number tacked on to tell courses apart: the names themselves differ.
    EXPECT_EQ(l.title.find_first_of("0123456789"), std::string::npos) << l.title;
    EXPECT_TRUE(titles.insert(l.title).second) << "Level" << n << " repeats the title " << l.title;
  }
  // Layouts: the road's turning, sampled every 20 m from the start, differs between every
  // pair of courses (a course mirrored or moved is the same layout).
  auto turning = [](const levels::Level& l) {
    levels::RoadPath path(l.road, l.bridges);
    std::vector<float> out;
    for (float s = 0.0f; s + 20.0f < path.length(); s += 20.0f) {
      glm::vec3 a = path.at(s).tangent, b = path.at(s + 20.0f).tangent;
      out.push_back(std::abs(std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z)));
    }
    return out;
  };
  std::vector<std::vector<float>> shapes;
  for (int n = 1; n <= levels::kLevelCount; ++n) shapes.push_back(turning(level(n)));
  for (size_t i = 0; i < shapes.size(); ++i)
    for (size_t j = i + 1; j < shapes.size(); ++j) {
      size_t common = std::min(shapes[i].size(), shapes[j].size());
      float differ = 0.0f;
      for (size_t k = 0; k < common; ++k) differ += std::abs(shapes[i][k] - shapes[j][k]);
      differ += 0.3f * static_cast<float>(std::max(shapes[i].size(), shapes[j].size()) - common);
      EXPECT_GT(differ, 2.0f) << "Level" << i + 1 << " and Level" << j + 1 << " share a layout";
    }
  // The layout characters are all there: hairpins, long climbs, banked bends.
  int hairpin_courses = 0, climbs = 0, banked = 0;
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    levels::CourseSummary c = levels::summarize(level(n));
    hairpin_courses += c.hairpins >= 2;
    climbs += c.climb >= 20.0f;
    float bank = 0.0f;
    for (const levels::RoadPoint& p : level(n).road.points) bank = std::max(bank, std::abs(p.bank_degrees));
    banked += bank >= 7.0f;
  }
  EXPECT_GE(hairpin_courses, 5);
  EXPECT_GE(climbs, 5);
  EXPECT_GE(banked, 4);
}

TEST_F(Courses, SixSettingsEachWithItsOwnLookAndLandmarks) {
  struct Need {
    const char* setting;
    levels::DecorationKind landmark;
  };
  const Need needs[] = {{"coast", levels::DecorationKind::lighthouse}, {"alpine", levels::DecorationKind::snow_pine},
                        {"canyon", levels::DecorationKind::arch},      {"farmland", levels::DecorationKind::field},
                        {"city", levels::DecorationKind::building},    {"forest", levels::DecorationKind::autumn_tree}};
  std::set<std::string> presets_of_city;
  for (const Need& need : needs) {
    int courses = 0;
    std::set<std::string> lights;
    for (int n = 2; n <= levels::kLevelCount; ++n) {
      const levels::Level& l = level(n);
      if (l.setting != need.setting) continue;
      ++courses;
      lights.insert(l.sky.preset);
      bool landmark = std::any_of(l.decorations.begin(), l.decorations.end(),
                                  [&](const levels::Decoration& d) { return d.kind == need.landmark; });
      EXPECT_TRUE(landmark) << "Level" << n << " (" << need.setting << ") has no " << levels::to_string(need.landmark);
      if (l.setting == std::string("coast")) {
        EXPECT_TRUE(l.sea.enabled) << "Level" << n;
      }
    }
    EXPECT_GE(courses, 4) << need.setting;
    EXPECT_GE(lights.size(), 3u) << need.setting << " is seen at too few hours";
  }
  // The ground, the road and its kerbs differ from setting to setting.
  std::set<std::vector<float>> looks;
  for (const Need& need : needs)
    for (int n = 2; n <= levels::kLevelCount; ++n)
      if (level(n).setting == need.setting) {
        const levels::Level& l = level(n);
        looks.insert({l.terrain.low_color.r, l.terrain.low_color.g, l.road.color.r, l.road.kerb_color.b});
        break;
      }
  EXPECT_EQ(looks.size(), 6u);
}

TEST_F(Courses, RainAndNightComeOftenEnough) {
  int rain = 0, night = 0;
  for (int n = 2; n <= levels::kLevelCount; ++n) {
    rain += level(n).rain;
    night += level(n).sky.preset == "night";
  }
  EXPECT_GE(rain, 5);
  EXPECT_GE(night, 5);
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
