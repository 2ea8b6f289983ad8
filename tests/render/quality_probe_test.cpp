// The first run's choice of graphics quality from timed frames: a machine whose frames
// at each level cost what a table says ends on the best level that keeps 60 frames a
// second, and never on one whose frames missed it. Frame times are fed in; nothing is
// timed here.
#include <gtest/gtest.h>

#include <array>

#include "engine/render/quality_probe.h"
#include "engine/render/render_settings.h"

namespace {

struct Machine {
  const char* what;
  int start;                        // the level the probe starts on
  std::array<double, 5> frame_ms;   // what a frame costs at each level
  int chosen;
};

class QualityProbeOn : public ::testing::TestWithParam<Machine> {};

TEST_P(QualityProbeOn, ChoosesTheBestLevelThatKeepsSixtyFrames) {
  const Machine& m = GetParam();
  engine::RenderSettings settings;
  settings.set_quality_level(m.start);
  engine::QualityProbe probe(settings);
  int frames = 0;
  while (!probe.add_frame(m.frame_ms[static_cast<size_t>(settings.quality_level)] / 1000.0)) {
    ASSERT_LT(++frames, 10000) << "never decides";
  }
  EXPECT_EQ(probe.chosen(), m.chosen) << m.what;
  EXPECT_EQ(settings.quality_level, m.chosen) << "the chosen level is the one in use";
  // Every level it tried above the chosen one was too slow, and the chosen one was timed.
  bool timed = false;
  for (const auto& t : probe.trials()) {
    if (t.level == m.chosen) timed = true;
    if (t.level > m.chosen) {
      EXPECT_GT(t.p90, 1.0 / 60.0) << m.what << ": level " << t.level;
    }
  }
  EXPECT_TRUE(timed) << m.what;
  // Once chosen, more frames change nothing.
  for (int i = 0; i < 100; ++i) probe.add_frame(1.0);
  EXPECT_EQ(settings.quality_level, m.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, QualityProbeOn,
    ::testing::Values(Machine{"software GL, slow at every level", 2, {36, 40, 128, 150, 160}, 0},
                      Machine{"only the cheapest two levels keep up", 2, {9, 14, 25, 30, 40}, 1},
                      Machine{"the first-run level keeps up, the next does not", 2, {4, 6, 12, 20, 30}, 2},
                      Machine{"a fast GPU climbs to the richest level", 2, {2, 2, 3, 4, 6}, 4},
                      Machine{"climbs one level and comes back", 2, {2, 3, 7, 25, 30}, 2},
                      Machine{"starting low on a fast machine", 0, {3, 4, 5, 40, 50}, 2}),
    [](const auto& info) { return "machine" + std::to_string(info.index); });

TEST(QualityProbe, FramesRightAfterAChangeOfLevelAreNotTimed) {
  // The first frames at a new level build its targets and are slow on any machine: a
  // few slow frames after each change must not push the level down.
  engine::RenderSettings settings;
  settings.set_quality_level(2);
  engine::QualityProbe::Options options;
  engine::QualityProbe probe(settings, options);
  for (int i = 0; i < options.settle_frames; ++i) probe.add_frame(0.5);
  for (int i = 0; i < options.timed_frames; ++i) probe.add_frame(0.012);
  ASSERT_TRUE(probe.done());
  EXPECT_EQ(probe.chosen(), 2);
}

}  // namespace
