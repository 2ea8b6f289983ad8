#pragma once
// What of each decoration stops a car: boxes standing on the ground where it stands (tree
// trunks, rocks, sign posts, walls, arch legs). The scene makes a collider of every box;
// the level checker keeps them out of the run-off beside the road. What the car drives
// through (lamps, reflector posts, cones, fences, fields) or under (an arch's span) has
// no box.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "race/level/Level.h"

namespace levels {

// A solid box of the scenery, turned about the vertical axis only.
struct SolidBox {
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 size{1.0f};
};

// The solid boxes of `d` with the ground under it at height `ground`, on a course of the
// given setting (empty for the kinds a car passes through).
std::vector<SolidBox> decoration_solids(const Decoration& d, float ground, const std::string& setting);

// How tall a building decoration stands (it varies from one building to the next).
float building_height(const Decoration& d);

// A repeatable value in [0, 1) for a place: the scenery's variety (tints, heights, lit
// windows) comes from where a thing stands.
float hash01(float x, float z);

}  // namespace levels
