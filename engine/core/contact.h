#pragma once
// What a physics event tells a component about the other object.
#include <glm/vec3.hpp>
#include <string_view>

namespace engine {

class GameObject;

struct Contact {
  // These three are valid during the callback only (they point into the other object).
  GameObject* other = nullptr;
  std::string_view other_tag;
  std::string_view other_name;
  glm::vec3 point{0.0f};   // a contact point in world space (zero for triggers)
  glm::vec3 normal{0.0f};  // pointing from the other object toward this one
};

}  // namespace engine
