#include "race/level/RainCurtain.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace levels {
namespace {

// A fixed sequence, so every rainy race looks the same.
float unit(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<float>(state >> 8) / 16777216.0f;
}

}  // namespace

std::shared_ptr<engine::MeshData> RainCurtain::make_streaks(int count) {
  auto m = std::make_shared<engine::MeshData>();
  uint32_t state = 12345u;
  const glm::vec4 top(0.8f, 0.84f, 0.92f, 0.0f), bottom(0.82f, 0.86f, 0.95f, 0.55f);
  for (int stack = 0; stack < 2; ++stack)
    for (int i = 0; i < count; ++i) {
      glm::vec3 p((unit(state) * 2.0f - 1.0f) * kReach, unit(state) * kStackHeight + static_cast<float>(stack) * kStackHeight,
                  (unit(state) * 2.0f - 1.0f) * kReach);
      float length = 0.6f + 0.5f * unit(state);
      // Two crossed thin quads, so a streak reads from any side; slightly slanted by wind.
      for (int k = 0; k < 2; ++k) {
        glm::vec3 across = k == 0 ? glm::vec3(0.016f, 0, 0) : glm::vec3(0, 0, 0.016f);
        glm::vec3 fall(0.08f, -length, 0.03f);
        glm::vec3 n = k == 0 ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        uint32_t b = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({p - across, n, top});
        m->vertices.push_back({p + across, n, top});
        m->vertices.push_back({p + across + fall, n, bottom});
        m->vertices.push_back({p - across + fall, n, bottom});
        // Both windings: the streak is seen from the front and the back.
        m->indices.insert(m->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3, b, b + 2, b + 1, b, b + 3, b + 2});
      }
    }
  return m;
}

void RainCurtain::on_start() {
  auto& r = object().add<engine::MeshRenderer>();
  r.mesh = make_streaks(streaks);
  r.unlit = true;
  r.cast_shadows = false;
  r.tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.99f);  // see-through: drawn after the solid world
}

void RainCurtain::late_update() {
  if (!camera_) {
    engine::Camera* c = engine::find_active_camera(world());
    if (!c) return;
    camera_ = engine::ComponentRef<engine::Camera>(c->object().ref(), c);
  }
  const engine::Transform& eye = camera_->object().transform();
  float fallen = std::fmod(engine().clock.time() * fall_speed, kStackHeight);
  // Centred a little ahead of the camera, where the view is; the lower stack starts below
  // the eye and the upper one takes its place as they fall.
  glm::vec3 ahead = eye.forward();
  ahead.y = 0.0f;
  if (glm::dot(ahead, ahead) > 1e-6f) ahead = glm::normalize(ahead) * (kReach * 0.6f);
  object().transform().set_position(eye.position() + ahead + glm::vec3(0, -kStackHeight * 0.5f - fallen, 0));
}

}  // namespace levels
