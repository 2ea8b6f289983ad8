#pragma once
// Graphics quality levels, from the cheapest to the most beautiful. The game stores an
// index into this list; a weak device picks a low one.
#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
  std::string name;
  int msaa_samples = 0;         // 0: no multisampling
  float draw_distance = 300.0f; // metres: nothing further is drawn, fog hides the edge
  int shadow_map_size = 0;      // 0: no sun shadows; else the side of each of its two layers
  float shadow_distance = 0.0f; // metres around the camera that receive shadows
  // What a frame costs against one at "Fast", as measured on a software rasteriser (the
  // machines that need the cheap levels; there multisampling and shadows cost the most). The
  // first run's probe climbs to a level only when this predicts it keeps the frame rate.
  float relative_cost = 1.0f;
  bool detail = false;  // the ground's and the road's fine detail (see detail_texture.h)
  // The share of the optional scenery drawn (InstancedMesh::optional: the trees, rocks and
  // towers that fill the land past the course's own), and how far each of its levels of
  // detail reaches against its own distance.
  float scenery = 1.0f;
  float detail_reach = 1.0f;
  // The shadow's near layer: the side in metres of the square fitted to the view's first
  // few metres (the car, the road round it), and its filter: 2 blends 2x2 look-ups (a soft
  // edge three texels wide), 3 blends 3x3 (four texels, smoother).
  float shadow_near = 0.0f;
  int shadow_taps = 2;
};

// Always at least five levels: 0 "Fastest" to 4 "Fantastic".
const std::vector<QualityLevel>& quality_levels();

// An index made valid: below 0 gives 0, past the end gives the last level.
int clamp_quality_level(int index);

}  // namespace engine
