#pragma once
// The land's own scenery around a course, past what its file places: woods, rocks, bushes,
// bales, telegraph poles and fences, cacti and spires, the city's back rows of towers,
// each setting its own mix. Placed by a seeded generator from the course (the same course
// always gets the same props), only where the ground is the land's: never within the
// road's corridor (the road, its kerbs and aprons, the run-off and a margin beyond), nor
// on the course's own solids, zones, water or finish. The props are drawn only: they stop
// nothing and the race is the same with or without them.
#include <vector>

#include <glm/glm.hpp>

#include "race/level/CourseSafety.h"
#include "race/level/PropShapes.h"
#include "race/level/TerrainField.h"

namespace levels {

struct LevelGeometry;

// Metres beyond the road's edge (kerbs and aprons included) that stay free of them.
inline constexpr float kSceneryCorridor = kKerbWidth + kApronWidth + kRunOff + 4.0f;

struct PropPlacement {
  Prop prop = Prop::broadleaf;
  glm::vec3 position{0.0f};
  float yaw_radians = 0.0f;
  glm::vec3 scale{1.0f};
  float shade = 1.0f;
  float rank = 0.0f;  // 0 to 1: the share of optional scenery that draws it
};

// Every prop of the course, in a fixed order (its ground and road already built).
std::vector<PropPlacement> scatter_scenery(const LevelGeometry& g);

// Metres from (x, z) to the nearest road edge in plan (negative on the road), as far as
// the road cells reach; farther gives that reach.
float road_edge_gap(const LevelGeometry& g, glm::vec2 xz);

}  // namespace levels
