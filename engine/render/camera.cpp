#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

glm::mat4 Camera::view_matrix() const {
  const Transform& t = object().transform();
  // The camera's own axes: right +x, up +y, forward +z. OpenGL's view space looks down
  // -z with +x to the right, so the forward axis is flipped; the handedness flip this
  // makes is why the renderer treats clockwise screen triangles as front faces.
  glm::mat4 camera_to_world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(camera_to_world);
}

glm::mat4 Camera::projection_matrix(float aspect, float far_limit) const {
  float f = far_plane;
  if (far_limit > 0.0f) f = std::min(f, far_limit);
  float n = std::max(near_plane, 0.001f);
  f = std::max(f, n * 2.0f);
  aspect = std::max(aspect, 1e-3f);
  return glm::perspective(glm::radians(vertical_fov_degrees(aspect)), aspect, n, f);
}

float Camera::vertical_fov_degrees(float aspect) const {
  const float wanted = std::clamp(fov_degrees, 1.0f, 179.0f);
  if (!(aspect > 0.0f)) return wanted;
  // tan(h/2) = aspect * tan(v/2): the vertical field that gives a horizontal one.
  auto vertical_for = [aspect](float horizontal) {
    const float h = std::min(horizontal, 179.0f);
    return glm::degrees(2.0f * std::atan(std::tan(glm::radians(h) * 0.5f) / aspect));
  };
  float v = wanted;
  if (min_horizontal_fov_degrees > 0.0f) v = std::max(v, vertical_for(min_horizontal_fov_degrees));
  if (max_horizontal_fov_degrees > 0.0f) v = std::min(v, vertical_for(max_horizontal_fov_degrees));
  const float cap = std::clamp(max_vertical_fov_degrees, wanted, 179.0f);
  return std::clamp(v, 1.0f, cap);
}

Camera* find_active_camera(const World& world) {
  for (GameObject* o : world.objects()) {
    if (o->destroy_pending() || !o->active()) continue;
    for (auto& c : o->components())
      if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled) return cam;
  }
  return nullptr;
}

}  // namespace engine
