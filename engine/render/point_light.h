#pragma once
// A light at its object's position that reaches `range` metres, fading to nothing there:
// street lamps, lit windows, a car's headlights (a cone, with an aim). The renderer lights with the nearest
// few to the camera (per vertex, so a lamp costs the same whatever it lights).
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class PointLight : public Component {
 public:
  glm::vec3 color{1.0f, 0.85f, 0.6f};
  float intensity = 1.0f;
  float range = 12.0f;  // metres
  // Offset from the object's position in its own axes (headlights ahead of the car's centre).
  glm::vec3 offset{0.0f};
  // A beam instead of light all round (a car's headlights): the way it shines, in the
  // object's own axes, and the cosine of its cone's half angle, past which it is dark (it
  // fades in over a few degrees inside the edge). A zero aim: all round.
  glm::vec3 aim{0.0f};
  float cone_cos = 0.9f;
};

}  // namespace engine
