#pragma once
// The view into the world. The object's forward (+z) is where it looks and its right
// (+x) is the right of the screen. The active camera is the first enabled one on an
// active object.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  float fov_degrees = 60;  // vertical field of view
  // The least horizontal field of view, 0 for none: on a screen too narrow for it at
  // `fov_degrees` (a phone held upright) the vertical field widens until the horizontal
  // one reaches it, never past `max_vertical_fov_degrees`. Wide screens keep `fov_degrees`.
  float min_horizontal_fov_degrees = 0;
  float max_vertical_fov_degrees = 120;
  // The most horizontal field of view, 0 for none: on a screen so wide that `fov_degrees`
  // would see more across, the vertical field narrows instead (what stands at the side of
  // the view keeps its place on the screen).
  float max_horizontal_fov_degrees = 0;
  float near_plane = 0.3f;
  float far_plane = 1500;

  // World to view space (OpenGL convention: looking down -z), keeping +x on the right.
  glm::mat4 view_matrix() const;
  glm::mat4 projection_matrix(float aspect, float far_limit = 0.0f) const;
  // The vertical field of view drawn on a screen of this width / height.
  float vertical_fov_degrees(float aspect) const;
};

// The first enabled camera on an active object, or nullptr.
Camera* find_active_camera(const World& world);

}  // namespace engine
