#include "menus/Arrow.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

namespace quendal {

namespace arrow_motion {

float ping_pong(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  float period = 2.0f * length;
  float m = std::fmod(t, period);
  if (m < 0.0f) m += period;
  return m <= length ? m : period - m;
}

}  // namespace arrow_motion

void Arrow::on_start() {
  lengthA = static_cast<int>(list.size()) - 1;
  count = 0;
  Travel = object().transform().local_position.y + 2.0f;
}

void Arrow::update() {
  // An empty list has nothing to point at: the arrow stays where the scene put it.
  if (list.empty()) return;
  count = 0;
  for (int i = 0; i < lengthA; ++i)
    if (!list[static_cast<size_t>(i)]) ++count;
  // A later target removed before an earlier one leaves the index on a gone object: the
  // arrow then keeps the last position it read.
  if (engine::GameObject* target = list[static_cast<size_t>(count)].get())
    temp = target->transform().position();
  if (count >= lengthA)
    if (auto* mesh = object().get<engine::MeshRenderer>()) mesh->visible = false;
  float y = ping_pong(engine().clock.time() * Speed, Distance) + Travel;
  object().transform().set_position({temp.x, y, temp.z});
}

}  // namespace quendal
