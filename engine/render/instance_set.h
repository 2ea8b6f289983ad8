#pragma once
// Many copies of one shape standing about the world (trees, rocks, poles, towers), drawn
// with one draw call per patch of ground instead of one per copy: each copy is a place,
// a turn about the vertical, a size and a shade. The shape comes in levels of detail,
// finest first, each drawn out to its own distance: far away a tree is a few triangles.
//
// The copies are grouped in square cells; a cell is seen or not, and picks its level of
// detail, as a whole. Within a cell the copies are in the order of their rank, so a
// quality level that draws a share of the optional scenery draws a cell's first copies.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace engine {

struct Instance {
  glm::vec3 position{0.0f};
  float yaw_radians = 0.0f;  // turn about +y, as glm::rotate turns
  glm::vec3 scale{1.0f};     // along the shape's own axes (no mirroring: all positive)
  float shade = 1.0f;        // multiplies the shape's colours
  float rank = 0.0f;         // 0 to 1: the share of optional scenery that includes it
};

struct InstanceLod {
  std::shared_ptr<const MeshData> mesh;
  float up_to = 1e9f;  // metres from the eye to a cell's middle this level is drawn to
};

struct InstanceSet {
  std::vector<InstanceLod> lods;  // finest first; past the last one's distance nothing
  struct Cell {
    uint32_t first = 0, count = 0;  // a run of `placed`
    glm::vec3 center{0.0f};
    float radius = 0.0f;  // holds every copy of the finest shape in the cell
  };
  std::vector<Cell> cells;
  // Two per copy, as the GPU reads them: (position, yaw), (scale, shade), cell by cell.
  std::vector<glm::vec4> placed;
  std::vector<float> ranks;  // one per copy, rising within each cell

  size_t size() const { return ranks.size(); }
  // How many of the cell's copies a share (0 to 1) of the optional scenery draws.
  uint32_t drawn_in(const Cell& cell, float share) const;
  // Index of the level of detail drawn at `distance` metres (reach stretching every
  // level's distance), or -1 past the last.
  int lod_at(float distance, float reach = 1.0f) const;
};

// Sorts the copies into cells of `cell` metres. Copies with no scale are left out.
std::shared_ptr<const InstanceSet> make_instance_set(std::vector<InstanceLod> lods, std::vector<Instance> instances,
                                                     float cell = 192.0f);

}  // namespace engine
