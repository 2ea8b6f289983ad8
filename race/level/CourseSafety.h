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

// Every hazard on the road that costs a life or holds a car back (a reset or deadly zone,
// a patch of sand, mud, water or other slow ground) can be seen from as far back as a car
// needs to stop for it at the speed the road invites there: no crest of the road and no
// rise of the ground beside it hides it until it is too late. (A block is a knock, and
// costs a life only when the car stays against it: it is not asked of the blocks.) The speed the road invites is what the bends
// before it allow (kInvitedLateral in each, gathering kInvitedAcceleration after it, at
// most kInvitedTop); the stopping distance allows a second of reaction and kStopBraking.
inline constexpr float kInvitedTop = 33.0f;          // m/s (about 75 mph)
inline constexpr float kInvitedLateral = 6.0f;       // m/s^2
inline constexpr float kInvitedAcceleration = 2.5f;  // m/s^2
inline constexpr float kStopBraking = 7.0f;          // m/s^2 (the cars brake at 0.8-0.9 g)
inline constexpr float kEyeHeight = 1.1f;            // a driver's eye above the road, m
inline constexpr float kMarkHeight = 0.1f;           // what is seen of it: its surface on the road, m
inline constexpr float kOneHazard = 30.0f;           // m between zones that make one hazard
inline constexpr float kSeenInto = 3.0f;             // m of it that must be in sight
std::vector<CourseFault> hidden_hazard_faults(const Level& level, const RoadPath& path, const TerrainGrid& grid);

// Whether a hazard that begins `entry` metres along the road, `lateral` from its centre
// line, is in sight from its stopping distance; and the figures behind the answer.
// Without `ground` only the road's own rise can hide it.
struct HazardSight {
  bool seen = true;
  float invited = 0.0f;    // m/s the road invites on the way in
  float stop = 0.0f;       // m a car needs to stop from it
  float hidden_by = 0.0f;  // m before the hazard, the rise that hides it (when not seen)
  bool by_ground = false;  // the rise is the ground's beside the road, not the road's
};
HazardSight hazard_sight(const RoadPath& path, float entry, float lateral, const TerrainGrid* ground = nullptr);
// The same for a zone, as the level checker judges it.
HazardSight zone_sight(const RoadPath& path, const ResetZone& zone, const TerrainGrid* ground = nullptr);

}  // namespace levels
