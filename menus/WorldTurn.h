#pragma once
// Turning an object about an axis of the world through its own position: the position
// stays, only the orientation changes. Shared by the display-turning components.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"

namespace quendal {

inline void turn_about_world_axis(engine::GameObject& object, const glm::vec3& axis, float degrees) {
  if (degrees == 0.0f) return;
  engine::Transform& t = object.transform();
  t.set_rotation(glm::normalize(glm::angleAxis(glm::radians(degrees), axis) * t.rotation()));
}

inline const glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline const glm::vec3 kWorldRight{1.0f, 0.0f, 0.0f};
inline const glm::vec3 kWorldForward{0.0f, 0.0f, 1.0f};

}  // namespace quendal
