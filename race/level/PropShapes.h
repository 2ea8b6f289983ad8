#pragma once
// The shapes of the scenery that stands about in numbers (trees, rocks, bushes, poles,
// towers), each in levels of detail for instanced drawing: finest near the eye, a few
// triangles far off. Made by code; a shape's colours are its own, each copy's shade
// varies them.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/instance_set.h"

namespace levels {

enum class Prop {
  broadleaf, autumn_orange, autumn_red, autumn_gold, pine, snow_pine, bush, rock, snow_rock, cactus,
  dry_shrub, hoodoo, bale, dune_grass, pole, tower_low, tower_mid, tower_tall, tower_windows_low,
  tower_windows_mid, tower_windows_tall, fence
};
inline constexpr int kPropCount = 22;

// Its levels of detail, finest first (the distances are the finest shape's reach at the
// quality levels' own detail reach of 1). Rocks take the setting's stone.
std::vector<engine::InstanceLod> prop_lods(Prop prop, const std::string& setting, bool dark);
// Whether the prop glows by itself (lit windows after dark): drawn unlit.
bool prop_glows(Prop prop);

}  // namespace levels
