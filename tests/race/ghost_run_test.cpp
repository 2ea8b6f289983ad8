// The stored ghost: a run packs to a few kilobytes and unpacks to the same path (within a
// centimetre), and a file that is not a whole ghost in any way reads as nothing with one
// log line, never as a wrong run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "engine/core/log.h"
#include "race/GhostRun.h"
#include "tests/fixtures/GhostBytes.h"

namespace quendal {
namespace {

// Within a centimetre on each axis and about a fifth of a degree (what the packer allows).
constexpr float kPlaceError = 0.0175f;  // the diagonal of a centimetre cube
constexpr float kTurnErrorDegrees = 0.3f;

// Steering within a tenth of a degree, a wheel's roll within half a degree.
constexpr float kSteerErrorDegrees = 0.12f;
constexpr float kRollErrorDegrees = 0.5f;

// A car driving a winding road for `seconds`, rocking on its springs, its wheels steering
// with the bends and rolling with the speed (the outer ones a little faster).
GhostRun winding_run(float seconds) {
  GhostRun run;
  run.car = 2;
  run.time = seconds;
  glm::vec3 p(10.0f, 2.0f, -40.0f);
  float heading = 0.3f, speed = 0.0f;
  std::array<float, 4> roll{};
  for (int k = 0; k < int(seconds / GhostRun::kStepSeconds); ++k) {
    const float t = float(k) * GhostRun::kStepSeconds;
    speed = std::min(32.0f, speed + 6.0f * GhostRun::kStepSeconds);
    heading += 0.35f * std::sin(t * 0.4f) * GhostRun::kStepSeconds;
    p += glm::vec3(std::sin(heading), 0.02f * std::sin(t * 0.7f), std::cos(heading)) * speed *
         GhostRun::kStepSeconds;
    const glm::quat q = glm::angleAxis(heading, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(0.02f * std::sin(t * 3.0f), glm::vec3(0, 0, 1));
    GhostPose pose{p, q};
    pose.steer = 0.12f * std::sin(t * 0.4f);
    for (size_t w = 0; w < pose.roll.size(); ++w)
      roll[w] += speed * GhostRun::kStepSeconds / 0.32f * (1.0f + (w % 2 ? 0.01f : -0.01f) * pose.steer);
    pose.roll = roll;
    run.poses.push_back(pose);
  }
  return run;
}

TEST(GhostRun, PacksToAFewKilobytesAndUnpacksToTheSamePath) {
  const GhostRun run = winding_run(90.0f);
  const std::string bytes = run.pack();
  std::printf("90 s, %zu steps: %zu bytes (%.1f per second)\n", run.poses.size(), bytes.size(),
              double(bytes.size()) / 90.0);
  EXPECT_LT(bytes.size(), 8000u);  // under 90 bytes a second, wheels and all
  std::string error;
  const auto back = GhostRun::unpack(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->car, 2);
  EXPECT_FLOAT_EQ(back->time, 90.0f);
  ASSERT_EQ(back->poses.size(), run.poses.size());
  EXPECT_TRUE(back->wheels);
  float worst = 0.0f, worst_turn = 0.0f, worst_steer = 0.0f, worst_roll = 0.0f;
  for (size_t k = 0; k < run.poses.size(); ++k) {
    const GhostPose &a = back->poses[k], &b = run.poses[k];
    worst = std::max(worst, glm::length(a.position - b.position));
    worst_turn = std::max(worst_turn, glm::angle(a.rotation * glm::inverse(b.rotation)));
    worst_steer = std::max(worst_steer, std::abs(a.steer - b.steer));
    for (size_t w = 0; w < a.roll.size(); ++w) worst_roll = std::max(worst_roll, std::abs(a.roll[w] - b.roll[w]));
  }
  EXPECT_LT(worst, kPlaceError);
  EXPECT_LT(glm::degrees(worst_turn), kTurnErrorDegrees);
  EXPECT_LT(glm::degrees(worst_steer), kSteerErrorDegrees);
  EXPECT_LT(glm::degrees(worst_roll), kRollErrorDegrees);
}

// A ghost kept before the wheels were recorded (the first layout: the car's placement
// alone, straight ahead half a metre a step) still reads; the race works its wheels out.
TEST(GhostRun, AGhostOfTheFirstLayoutStillReads) {
  const auto read = GhostRun::load(std::filesystem::path(QUENDAL_SOURCE_DIR) / "tests/race/first_layout.ghost");
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->wheels);
  EXPECT_EQ(read->car, 1);
  EXPECT_FLOAT_EQ(read->time, 2.0f);
  ASSERT_EQ(read->poses.size(), 100u);
  for (size_t k = 0; k < read->poses.size(); k += 33) {
    EXPECT_LT(glm::length(read->poses[k].position - glm::vec3(1.0f, 2.0f, 0.5f * float(k))), kPlaceError) << k;
    EXPECT_EQ(read->poses[k].steer, 0.0f);
    EXPECT_EQ(read->poses[k].roll, (std::array<float, 4>{}));
  }
}

// An older ghost's wheels are worked out from its path: a car going round at a steady
// lock (forwards or backwards) gets that lock back once the easing has caught up, and
// every wheel rolls by the distance over its radius.
TEST(GhostRun, TheFirstLayoutWrittenByHandReadsAsWritten) {
  GhostRun run = winding_run(4.0f);
  std::string error;
  const auto read = GhostRun::unpack(testing::first_layout_bytes(run), error);
  ASSERT_TRUE(read) << error;
  EXPECT_FALSE(read->wheels);
  ASSERT_EQ(read->poses.size(), run.poses.size());
  for (size_t k = 0; k < run.poses.size(); ++k)
    EXPECT_LT(glm::length(read->poses[k].position - run.poses[k].position), 0.005f) << k;
}

TEST(GhostRun, WheelsOfAGhostWithoutThemFollowItsPath) {
  constexpr float kRadius = 0.32f, kWheelbase = 2.6f, kMaxSteer = 0.6f;
  struct Case {
    float speed, steer, expected;
  } cases[] = {
      {10.0f, 0.1f, 0.1f},    // a steady right-hand bend
      {25.0f, -0.05f, -0.05f},  // a fast left-hand one
      {-3.0f, 0.2f, 0.2f},    // reversing at a right lock
      {15.0f, 0.0f, 0.0f},    // straight on
      {8.0f, 0.9f, kMaxSteer},  // tighter than the car can: its full lock
      {0.0f, 0.0f, 0.0f},     // standing still
  };
  for (const Case& c : cases) {
    GhostRun run;
    run.wheels = false;
    glm::vec3 p(0.0f);
    float heading = 0.0f;
    const float dt = GhostRun::kStepSeconds;
    for (int k = 0; k < 200; ++k) {
      run.poses.push_back({p, glm::angleAxis(heading, glm::vec3(0, 1, 0))});
      // Steering + to the right turns the heading toward +x, as the car's wheels do.
      const float turn = c.speed * dt * std::tan(c.steer) / kWheelbase;
      p += glm::vec3(std::sin(heading + turn / 2), 0.0f, std::cos(heading + turn / 2)) * c.speed * dt;
      heading += turn;
    }
    run.derive_wheels(kRadius, kWheelbase, kMaxSteer);
    EXPECT_TRUE(run.wheels);
    EXPECT_NEAR(run.poses.back().steer, c.expected, 0.002f) << c.speed << " m/s at " << c.steer;
    const float rolled = c.speed * dt * 199.0f / kRadius;
    for (float r : run.poses.back().roll) EXPECT_NEAR(r, rolled, 0.01f * std::abs(rolled) + 1e-3f);
  }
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

// Files that are whole and checked but whose numbers are not a run: every step pushes x
// on by 2^47 units more, so the steady motion's sums would pass 64 bits after a few hundred
// steps (undefined in C++, garbage places at best); and a run of 5 s that says it took
// half a second, which no later run could beat.
TEST(GhostRun, AWholeFileWhoseNumbersAreNoRunUnpacksToNothing) {
  std::string body;
  const uint32_t steps = 400;
  for (uint32_t k = 0; k < steps; ++k) {
    body += {char(0x01), char(0x00)};  // x changes, no wheel channel does
    testing::put_zigzag(body, int64_t(1) << 47);
  }
  std::string error;
  EXPECT_FALSE(GhostRun::unpack(testing::ghost_file_bytes(2, 0, steps, steps * GhostRun::kStepSeconds, body), error));
  EXPECT_EQ(error, "damaged");
  // The same layout with a modest push unpacks: the file itself is well made.
  std::string modest;
  for (uint32_t k = 0; k < steps; ++k) modest += {char(0x01), char(0x00), char(0x02)};
  ASSERT_TRUE(GhostRun::unpack(testing::ghost_file_bytes(2, 0, steps, steps * GhostRun::kStepSeconds, modest), error)) << error;

  GhostRun quick = winding_run(5.0f);
  quick.time = 0.5f;
  EXPECT_FALSE(GhostRun::unpack(quick.pack(), error));
  EXPECT_EQ(error, "its time is shorter than its run");
  quick.time = 5.3f;  // a clock a little ahead of the steps (a stalled frame) is a run
  EXPECT_TRUE(GhostRun::unpack(quick.pack(), error)) << error;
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
  // A ghosts folder that cannot be made (a file in its place): the log gives that reason,
  // not the temporary file's "No such file or directory".
  const auto blocked = GhostRun::file_for(dir / "blocked", "Level4");
  std::filesystem::create_directories(dir / "blocked");
  std::ofstream(blocked.parent_path()) << "a file";
  EXPECT_FALSE(run.save(blocked));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("Level4.ghost not kept: create folder " + blocked.parent_path().string() + ": "),
            std::string::npos) << lines[1];
  EXPECT_EQ(lines[1].find("No such file"), std::string::npos) << lines[1];
  engine::Log::set_sink(std::move(old));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quendal
