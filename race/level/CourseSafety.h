#pragma once
// Checks that keep a course fair to race, on top of the format's own checks: the sliding
// blocks never sweep through a zone or the finish, no checkpoint puts the car in a zone or
// in a block's path, the road runs on long enough after the finish for a car at speed to
// stop on it, and no warning sign stands in the run-off beside the road where a car that
// slides wide would be pinned against its post.
#include <string>
#include <vector>

#include "race/level/Level.h"
#include "race/level/RoadPath.h"

namespace levels {

// Road needed after the finish line: a car at full speed stops on it before the finish
// box is shown.
inline constexpr float kRoadAfterFinish = 100.0f;
// How far beyond the road edge the ground stays free of warning signs.
inline constexpr float kRunOff = 6.0f;

struct CourseFault {
  std::string field;  // path of the field, as in the reader's messages
  std::string what;
};

std::vector<CourseFault> obstacle_sweep_faults(const Level& level);
std::vector<CourseFault> checkpoint_faults(const Level& level);
std::vector<CourseFault> finish_run_out_faults(const Level& level, const RoadPath& path);
std::vector<CourseFault> run_off_faults(const Level& level, const RoadPath& path);

}  // namespace levels
