#include "race/HUrdleBoxRidder.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "race/HurdleStroke.h"

namespace quendal {

void HUrdleBoxRidder::on_start() {
  if (auto axis = stroke_axis(Direction)) Travel = object().transform().local_position[*axis];
}

void HUrdleBoxRidder::update() {
  auto& t = object().transform();
  temp = stroke_point(t.local_position, Direction, Travel, Speed, Distance, engine().clock.scene_time());
  // The aim is built from the local placement and applied to the world one; for an
  // obstacle without a parent the two are the same.
  const float fraction = std::clamp(engine().clock.delta_time() * Speed, 0.0f, 1.0f);
  const glm::vec3 p = t.position();
  t.set_position(p + (temp - p) * fraction);
}

}  // namespace quendal
