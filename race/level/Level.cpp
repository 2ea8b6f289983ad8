#include "race/level/Level.h"

namespace levels {

glm::quat Placement::rotation() const {
  return glm::angleAxis(glm::radians(yaw_degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::vec3 Placement::forward() const { return rotation() * glm::vec3(0.0f, 0.0f, 1.0f); }

const char* to_string(ObstacleKind kind) {
  switch (kind) {
    case ObstacleKind::moving: return "moving";
    case ObstacleKind::gliding: return "gliding";
  }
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
  }
  return "tree";
}

}  // namespace levels
