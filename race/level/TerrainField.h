#pragma once
// The ground of a level as a grid of heights. Generated ground is value noise with a
// raised rim, laid just under the road surface near the road, sunk into a gorge under
// every bridge and into a basin under every water, mud or drop zone.
#include <vector>

#include "race/level/Level.h"
#include "race/level/RoadPath.h"

namespace levels {

struct TerrainGrid {
  glm::vec2 origin{0.0f};  // x, z of corner (0, 0)
  float cell = 6.0f;
  int columns = 0;  // corners along x
  int rows = 0;     // corners along z
  std::vector<float> heights;  // rows x columns, row-major
  std::vector<float> verge;    // 0..1: how close each corner is to the road

  float height(int column, int row) const {
    return heights[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
  }
  bool empty() const { return columns < 2 || rows < 2; }
  // Height at (x, z) on the grid's triangles (clamped to the grid); matches the mesh.
  float height_at(float x, float z) const;
  glm::vec3 normal_at(float x, float z) const;
};

// How far the ground lies under the road's surface beside it and under it: the road mesh
// sits on top, and its apron slopes down into the ground from the kerb. The ground
// follows the road's plane (banked with it), so the step from ground to road is this
// small everywhere; after shaping, no point of the road, kerbs included, has the
// ground nearer below it than kGroundUnderRoadMin (the grid's corners are lowered where
// its coarse faces would cut a curve or a change of bank).
inline constexpr float kGroundBelowRoad = 0.08f;
inline constexpr float kGroundUnderRoadMin = 0.04f;
// The kerbs' width on each side beyond the driving surface, and the apron past them: how
// far it reaches across and how far under the road's plane its far border lies (the road
// builder lays them; the apron's slope, 1 in 10, is gentler than a low car's nose
// overhang clears, and it meets the ground under a metre out).
inline constexpr float kKerbWidth = 0.6f;
inline constexpr float kApronWidth = 3.0f;
inline constexpr float kApronDrop = 0.3f;
// Where the apron's far border lies, the ground beside it is no lower than this under it
// (a step a wheel rolls up), but where the course means it to lie low: within
// kGorgeReach along the road of a bridge, or the slope of a zone's basin.
inline constexpr float kApronStep = 0.04f;
inline constexpr float kGorgeReach = 40.0f;
inline constexpr float kBasinSlope = 6.0f;

TerrainGrid build_terrain(const Level& level, const RoadPath& road);

// The road's surface height at a point `lateral` metres right of the centre line (in the
// ground plane) of sample `s`, its plane carried on past the edges: beside a banked bend
// the ground keeps the bank's slope (falling on the low side, rising on the high side),
// so the grid's straight faces lie on it without cutting into the road or leaving a step.
float road_cross_height(const RoadSample& s, float lateral);

// The places across the road (kerbs included, every `step` metres along and across) where
// the ground is not at least `clearance` below the road surface: where, and by how much
// it is too high. Bridge decks are passed over (the ground lies far below them).
struct GroundOverRoad {
  float distance = 0.0f;  // along the road
  float lateral = 0.0f;
  float excess = 0.0f;    // metres the ground reaches above (road surface - clearance)
};
std::vector<GroundOverRoad> ground_over_road(const TerrainGrid& grid, const RoadPath& road, float reach_beyond,
                                             float clearance, float step = 1.0f);

// Smooth value noise in -1..1 with `octaves` layers; deterministic from the seed.
float terrain_noise(int seed, float x, float z, int octaves);

}  // namespace levels
