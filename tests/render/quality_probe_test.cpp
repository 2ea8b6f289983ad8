// The first run's choice of graphics quality from timed frames: a machine whose frames
// at each level cost what a table says ends on the best level it can be shown to keep 60
// frames a second at with half of each frame to spare, never on one whose frames missed
// that, and never draws a level the frames already timed say it cannot sustain. Frame times are fed in; nothing is timed
// here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/quality_level.h"
#include "engine/render/quality_probe.h"
#include "engine/render/render_settings.h"

namespace {

struct Machine {
  const char* what;
  int set_before;                   // the level stored before the probe starts
  std::array<double, 5> frame_ms;   // what a frame costs at each level
  int chosen;
  int highest_drawn;                // the richest level any frame was drawn at
};

class QualityProbeOn : public ::testing::TestWithParam<Machine> {};

TEST_P(QualityProbeOn, ChoosesTheBestLevelThatKeepsSixtyFramesWithRoomToSpare) {
  const Machine& m = GetParam();
  engine::RenderSettings settings;
  settings.set_quality_level(m.set_before);
  engine::QualityProbe probe(settings);
  // The very first frame is drawn at the cheap start level, whatever was stored.
  EXPECT_EQ(settings.quality_level, engine::QualityProbe::Options{}.start) << m.what;
  int frames = 0, highest = settings.quality_level;
  while (!probe.add_frame(m.frame_ms[static_cast<size_t>(settings.quality_level)] / 1000.0)) {
    highest = std::max(highest, settings.quality_level);
    ASSERT_LT(++frames, 10000) << "never decides";
  }
  EXPECT_EQ(probe.chosen(), m.chosen) << m.what;
  EXPECT_EQ(settings.quality_level, m.chosen) << "the chosen level is the one in use";
  EXPECT_EQ(highest, m.highest_drawn) << m.what;
  // Every level it tried above the chosen one was too slow, and the chosen one was timed.
  bool timed = false;
  for (const auto& t : probe.trials()) {
    if (t.level == m.chosen) timed = true;
    if (t.level > m.chosen) {
      const engine::QualityProbe::Options o;
      EXPECT_GT(t.p90, o.frame_budget * o.headroom * o.slack) << m.what << ": level " << t.level;
    }
  }
  EXPECT_TRUE(timed) << m.what;
  // Once chosen, more frames change nothing.
  for (int i = 0; i < 100; ++i) probe.add_frame(1.0);
  EXPECT_EQ(settings.quality_level, m.chosen);
}

// Frame costs like these were measured on software GL (llvmpipe) at 1024x768: "Good" costs
// close to three times "Fast" there. The budget judged by is half of 1/60 s (8.3 ms, and
// 15 % for timing noise on what was measured).
INSTANTIATE_TEST_SUITE_P(
    Machines, QualityProbeOn,
    ::testing::Values(
        Machine{"software GL, quiet: Fast with room to spare, Good is never drawn", 2, {5.5, 6.5, 15, 19, 28}, 1, 1},
        Machine{"Good would keep 60 frames, but only just: it stays at Fast", 2, {5, 5.9, 15.2, 19, 28}, 1, 1},
        Machine{"software GL under load: slow at every level", 2, {36, 40, 128, 150, 160}, 0, 1},
        Machine{"only the cheapest level has room to spare", 2, {8, 12, 35, 45, 60}, 0, 1},
        Machine{"Fast is quick, but not by enough to try Good", 2, {5, 6.5, 14, 18, 26}, 1, 1},
        Machine{"the next level is predicted to fit and does", 2, {1.5, 2, 7, 11, 16}, 2, 2},
        Machine{"a fast GPU climbs to the richest level", 2, {1, 1.5, 3, 4, 6}, 4, 4},
        Machine{"climbs past what it can keep and comes back", 2, {2, 2.5, 6, 25, 30}, 2, 3},
        Machine{"a stored rich level is not where it starts", 4, {5.5, 6.5, 15, 19, 28}, 1, 1},
        Machine{"starting from a stored Fastest on a fast machine", 0, {2, 2.5, 5, 40, 50}, 2, 3}),
    [](const auto& info) { return "machine" + std::to_string(info.index); });

TEST(QualityProbe, FramesRightAfterAChangeOfLevelAreNotTimed) {
  // The first frames at a new level build its targets and are slow on any machine: a
  // few slow frames after each change must not push the level down.
  engine::RenderSettings settings;
  engine::QualityProbe::Options options;
  engine::QualityProbe probe(settings, options);
  for (int i = 0; i < options.settle_frames; ++i) probe.add_frame(0.5);
  for (int i = 0; i < options.timed_frames; ++i) probe.add_frame(0.006);
  ASSERT_TRUE(probe.done());
  EXPECT_EQ(probe.chosen(), options.start);
}

TEST(QualityProbe, PredictsFromTheLevelsRelativeCosts) {
  // The prediction is what the climb rests on: richer levels cost more, the same level
  // costs the same, and going down predicts less.
  const auto& levels = engine::quality_levels();
  for (int l = 1; l < static_cast<int>(levels.size()); ++l) {
    EXPECT_GT(engine::QualityProbe::predicted(0.010, l - 1, l), 0.010) << levels[static_cast<size_t>(l)].name;
    EXPECT_LT(engine::QualityProbe::predicted(0.010, l, l - 1), 0.010) << levels[static_cast<size_t>(l)].name;
    EXPECT_DOUBLE_EQ(engine::QualityProbe::predicted(0.010, l, l), 0.010);
  }
  // Out-of-range levels count as the nearest one, as everywhere else.
  EXPECT_DOUBLE_EQ(engine::QualityProbe::predicted(0.010, -3, 99), engine::QualityProbe::predicted(0.010, 0, 4));
}

TEST(QualityProbe, StartsNoHigherThanItMayClimb) {
  engine::RenderSettings settings;
  settings.set_quality_level(4);
  engine::QualityProbe::Options options;
  options.start = 3;
  options.highest = 1;
  engine::QualityProbe probe(settings, options);
  EXPECT_EQ(settings.quality_level, 1);
  while (!probe.add_frame(0.001)) EXPECT_LE(settings.quality_level, 1);
  EXPECT_EQ(probe.chosen(), 1);
}

}  // namespace
