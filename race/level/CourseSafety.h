#pragma once
// Checks that keep a course fair to race, on top of the format's own checks: the sliding
// blocks never sweep through a zone or the finish, no checkpoint puts the car in a zone or
// in a block's path, the road runs on long enough after the finish for a car at speed to
// stop on it, and nothing solid stands in the run-off beside the road, where a car that
// slides wide would be pinned against it.
#include <string>
#include <unordered_map>
#include <vector>

#include "race/level/DecorationSolids.h"
#include "race/level/Level.h"
#include "race/level/RoadPath.h"
#include "race/level/TerrainField.h"

namespace levels {

// Road needed after the finish line: a car at full speed stops on it before the finish
// box is shown.
inline constexpr float kRoadAfterFinish = 100.0f;
// How far beyond the road edge the ground stays free of anything solid.
inline constexpr float kRunOff = 6.0f;

// How far things stand from the road's edge. The road's samples are kept in a grid of
// cells, so a course with thousands of decorations is measured in a moment.
class RoadClearance {
 public:
  explicit RoadClearance(const RoadPath& path);

  // Metres from the road edge to the nearest point of the box's ground plan (0 or less:
  // on the road), as far as `kReach`; anything farther gives kReach.
  // With `nearest`, the index of the road sample nearest to it (unchanged beyond kReach).
  float gap(const SolidBox& box, size_t* nearest = nullptr) const;
  // The least gap of a decoration's solid boxes; kReach for a kind the car drives through.
  float gap(const Decoration& d, const std::string& setting, size_t* nearest = nullptr) const;

  static constexpr float kReach = 40.0f;

 private:
  static constexpr float kCell = 32.0f;
  static long long key(int cx, int cz) { return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cz); }
  const RoadPath& path_;
  float widest_ = 0.0f;  // half the widest road
  std::unordered_map<long long, std::vector<size_t>> cells_;
};

struct CourseFault {
  std::string field;  // path of the field, as in the reader's messages
  std::string what;
};

std::vector<CourseFault> obstacle_sweep_faults(const Level& level);
std::vector<CourseFault> checkpoint_faults(const Level& level);
std::vector<CourseFault> finish_run_out_faults(const Level& level, const RoadPath& path);
std::vector<CourseFault> run_off_faults(const Level& level, const RoadPath& path);
// The road may not fold: no bend so tight that it turns back on itself, no stretch that
// runs over (or under) another stretch of it. One fault each, naming the control point.
std::vector<CourseFault> road_shape_faults(const Level& level, const RoadPath& path);
// A checkpoint faces along the road, lies before the zone that sends the car back to it
// (a car put down past its zone would skip it), and stands short of the finish line.
std::vector<CourseFault> checkpoint_order_faults(const Level& level, const RoadPath& path);

// Checks that need the shaped ground (the level checker runs them; the game's reader
// does not shape the ground to read a file):
// the road lies above the ground everywhere, its kerbs included, by at least this much.
inline constexpr float kRoadOverGround = 0.02f;
std::vector<CourseFault> ground_over_road_faults(const RoadPath& path, const TerrainGrid& grid);

}  // namespace levels
