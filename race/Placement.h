#pragma once
// A position with a rotation: where a car is put at the start and after a reset.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace quendal {

struct Placement {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace quendal
