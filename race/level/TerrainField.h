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

// How far the road lifts the ground's surface below itself: the road mesh sits on top.
inline constexpr float kGroundBelowRoad = 0.3f;

TerrainGrid build_terrain(const Level& level, const RoadPath& road);

// Smooth value noise in -1..1 with `octaves` layers; deterministic from the seed.
float terrain_noise(int seed, float x, float z, int octaves);

}  // namespace levels
