/*
 * Gives the course data its small behaviours: headings as rotations, the test whether a point lies
 * on a ground patch, and the names of the enum values and settings.
 */
#include "race/level/Level.h"

#include <cmath>

namespace levels {

glm::quat Placement::rotation() const {
  // A yaw of 90 degrees takes +z to +x, which is the heading rule the header sets.
  return glm::angleAxis(glm::radians(yaw_degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::vec3 Placement::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

bool Ground::contains(const glm::vec2& xz) const {
  // Both heights are zeroed, so only the plan position counts. Undoing the heading lets the
  // rectangle be tested along its own axes, edges included. A 10 by 20 patch with yaw 90 holds a
  // point 8 metres along +x (local z 8), but not one 8 metres along +z (local x -8).
  const glm::vec3 local =
      glm::inverse(placement.rotation()) * (glm::vec3(xz.x, 0.0f, xz.y) - glm::vec3(placement.position.x, 0.0f, placement.position.z));
  return std::abs(local.x) <= size.x * 0.5f && std::abs(local.z) <= size.y * 0.5f;
}

const char* to_string(ObstacleKind kind) {
  switch (kind) {
    case ObstacleKind::moving: return "moving";
    case ObstacleKind::gliding: return "gliding";
  }
  // A value outside the enumerators still yields a valid string, never null.
  return "moving";
}

const char* to_string(ZoneLook look) {
  switch (look) {
    case ZoneLook::water: return "water";
    case ZoneLook::mud: return "mud";
    case ZoneLook::drop: return "drop";
    case ZoneLook::plain: return "plain";
  }
  return "plain";
}

const char* to_string(DecorationKind kind) {
  switch (kind) {
    case DecorationKind::tree: return "tree";
    case DecorationKind::pine: return "pine";
    case DecorationKind::rock: return "rock";
    case DecorationKind::pole: return "pole";
    case DecorationKind::sign: return "sign";
    case DecorationKind::cone: return "cone";
    case DecorationKind::lamp: return "lamp";
    case DecorationKind::building: return "building";
    case DecorationKind::house: return "house";
    case DecorationKind::fence: return "fence";
    case DecorationKind::field: return "field";
    case DecorationKind::barn: return "barn";
    case DecorationKind::hay: return "hay";
    case DecorationKind::cliff: return "cliff";
    case DecorationKind::lighthouse: return "lighthouse";
    case DecorationKind::snow_pine: return "snow_pine";
    case DecorationKind::arch: return "arch";
    case DecorationKind::mesa: return "mesa";
    case DecorationKind::cactus: return "cactus";
    case DecorationKind::autumn_tree: return "autumn_tree";
    case DecorationKind::marker: return "marker";
  }
  return "tree";
}

const std::vector<std::string>& setting_names() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = {"meadow", "coast", "alpine", "canyon", "farmland", "city", "forest"};
  return names;
}

}  // namespace levels
