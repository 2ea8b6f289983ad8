#include "race/level/HeadlightBeam.h"

#include <algorithm>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/car_lights.h"

namespace levels {

void HeadlightBeam::on_start() {
  // A fan of light from the bumper to `reach`, brightest near the car.
  auto m = std::make_shared<engine::MeshData>();
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 warm(1.0f, 0.95f, 0.78f);
  constexpr int kRows = 5;
  for (int i = 0; i <= kRows; ++i) {
    float t = static_cast<float>(i) / kRows;
    float z = 1.8f + t * reach;
    float half = 0.9f + t * spread * 0.5f;
    // The alpha starts at 0.2, peaks at about 0.35 on the second row and falls to 0 at the far
    // end, so the patch has no hard edge there.
    float a = 0.5f * (1.0f - t) * (0.4f + 0.6f * std::min(1.0f, t * 4.0f));
    for (float x : {-half, 0.0f, half})
      m->vertices.push_back({glm::vec3(x, 0.0f, z), up, glm::vec4(warm, x == 0.0f ? a : a * 0.25f)});
  }
  for (uint32_t i = 0; i < kRows; ++i)
    for (uint32_t k = 0; k < 2; ++k) {
      // Each row holds three vertices, so adding 3 reaches the same column one row farther out.
      uint32_t a0 = i * 3 + k, a1 = a0 + 1, b0 = a0 + 3, b1 = a0 + 4;
      m->indices.insert(m->indices.end(), {a0, b0, b1, a0, b1, a1});
    }
  auto& r = object().add<engine::MeshRenderer>();
  r.mesh = m;
  r.unlit = true;
  r.cast_shadows = false;
  r.tint = glm::vec4(1.0f, 1.0f, 1.0f, 0.99f);
}

void HeadlightBeam::late_update() {
  if (!car_) {
    engine::GameObject* car = world().find_with_tag("Player");
    if (!car) return;
    car_ = car->ref();
    // Its own lamps on too: the lenses shine and their light reaches the road ahead.
    if (auto* lamps = car->get<vehicle::CarLights>()) lamps->headlights = true;
  }
  // Level with the car's floor, just above the road under it.
  const engine::Transform& t = car_->transform();
  object().transform().set_position_and_rotation(t.position() - t.up() * ride_height, t.rotation());
}

}  // namespace levels
