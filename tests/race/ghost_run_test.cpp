// The stored ghost: a run packs to a few kilobytes and unpacks to the same path (within a
// centimetre), and a file that is not a whole ghost in any way reads as nothing with one
// log line, never as a wrong run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/core/log.h"
#include "race/GhostRun.h"

namespace quendal {
namespace {

// Within a centimetre on each axis and about a fifth of a degree (what the packer allows).
constexpr float kPlaceError = 0.0175f;  // the diagonal of a centimetre cube
constexpr float kTurnErrorDegrees = 0.3f;

// A car driving a winding road for `seconds`, rocking on its springs.
GhostRun winding_run(float seconds) {
  GhostRun run;
  run.car = 2;
  run.time = seconds;
  glm::vec3 p(10.0f, 2.0f, -40.0f);
  float heading = 0.3f, speed = 0.0f;
  for (int k = 0; k < int(seconds / GhostRun::kStepSeconds); ++k) {
    const float t = float(k) * GhostRun::kStepSeconds;
    speed = std::min(32.0f, speed + 6.0f * GhostRun::kStepSeconds);
    heading += 0.35f * std::sin(t * 0.4f) * GhostRun::kStepSeconds;
    p += glm::vec3(std::sin(heading), 0.02f * std::sin(t * 0.7f), std::cos(heading)) * speed *
         GhostRun::kStepSeconds;
    const glm::quat q = glm::angleAxis(heading, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(0.02f * std::sin(t * 3.0f), glm::vec3(0, 0, 1));
    run.poses.push_back({p, q});
  }
  return run;
}

TEST(GhostRun, PacksToAFewKilobytesAndUnpacksToTheSamePath) {
  const GhostRun run = winding_run(90.0f);
  const std::string bytes = run.pack();
  std::printf("90 s, %zu steps: %zu bytes (%.1f per second)\n", run.poses.size(), bytes.size(),
              double(bytes.size()) / 90.0);
  EXPECT_LT(bytes.size(), 6000u);
  std::string error;
  const auto back = GhostRun::unpack(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->car, 2);
  EXPECT_FLOAT_EQ(back->time, 90.0f);
  ASSERT_EQ(back->poses.size(), run.poses.size());
  float worst = 0.0f, worst_turn = 0.0f;
  for (size_t k = 0; k < run.poses.size(); ++k) {
    worst = std::max(worst, glm::length(back->poses[k].position - run.poses[k].position));
    worst_turn = std::max(worst_turn, glm::angle(back->poses[k].rotation * glm::inverse(run.poses[k].rotation)));
  }
  EXPECT_LT(worst, kPlaceError);
  EXPECT_LT(glm::degrees(worst_turn), kTurnErrorDegrees);
}

TEST(GhostRun, AnythingButAWholeGhostUnpacksToNothing) {
  const std::string good = winding_run(5.0f).pack();
  struct Case {
    const char* what;
    std::function<std::string()> bytes;
  } cases[] = {
      {"empty", [] { return std::string(); }},
      {"text", [] { return std::string("this is not a ghost at all, just words"); }},
      {"cut short", [&] { return good.substr(0, good.size() / 2); }},
      {"one byte more", [&] { return good + "x"; }},
      {"a byte changed", [&] { std::string b = good; b[b.size() / 2] ^= 0x10; return b; }},
      {"another version", [&] { std::string b = good; b[4] = 9; return b; }},
      {"no magic", [&] { std::string b = good; b[0] = 'X'; return b; }},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(GhostRun::unpack(c.bytes(), error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(GhostRun, ABrokenFileIsIgnoredWithOneLogLine) {
  const auto dir = std::filesystem::temp_directory_path() / ("quendal-ghost-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> lines;
  auto old = engine::Log::set_sink([&](engine::LogLevel, std::string_view c, std::string_view m) {
    lines.push_back(std::string(c) + ": " + std::string(m));
  });
  const auto file = GhostRun::file_for(dir, "Level4");
  EXPECT_FALSE(GhostRun::load(file));  // none yet: nothing, and nothing said
  EXPECT_TRUE(lines.empty());
  const GhostRun run = winding_run(3.0f);
  ASSERT_TRUE(run.save(file));
  auto read = GhostRun::load(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->poses.size(), run.poses.size());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "QGHO\x01garbage";
  EXPECT_FALSE(GhostRun::load(file));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Level4.ghost"), std::string::npos) << lines[0];
  engine::Log::set_sink(std::move(old));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quendal
