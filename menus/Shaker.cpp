/*
 * Turns an object by speed times the frame's time: at 100 degrees per second, a 0.02 second frame
 * gives 2 degrees about each axis.
 */
#include "menus/Shaker.h"

#include "engine/core/engine.h"

namespace quendal {

void spin_icon(engine::GameObject& object, float degrees) {
  engine::Transform& t = object.transform();
  float radians = glm::radians(degrees);
  glm::quat q = t.rotation();
  q = q * glm::angleAxis(radians, glm::vec3(0, 1, 0));
  q = q * glm::angleAxis(radians, glm::vec3(0, 0, 1));
  // Normalizing keeps rounding errors from building up over many frames.
  t.set_rotation(glm::normalize(q));
}

void Shaker::on_start() { engine().clock.set_time_rate(1.0f); }

void Shaker::update() { spin_icon(object(), speed * engine().clock.delta_time()); }

}  // namespace quendal
