/*
 * Draws one random grey for the ambient light, then ties the object to the rig twice: at once if
 * Cam is already set, and again from a delayed routine that also places it.
 */
#include "menus/Rotator.h"

#include <random>

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"

namespace quendal {

namespace {
float default_random_unit() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}
}  // namespace

void Rotator::on_start() {
  float unit = random_unit ? random_unit() : default_random_unit();
  // A draw of 0 gives 0.15, 0.5 gives 0.175 and 1 gives 0.2.
  float grey = 0.15f + 0.05f * unit;
  if (auto* render = engine().services.get<engine::RenderSettings>())
    render->ambient = glm::vec4(grey, grey, grey, 1.0f);
  if (engine::GameObject* cam = Cam.get()) object().transform().set_parent(&cam->transform());
  start_routine("setCam", setCam());
}

engine::Routine Rotator::setCam() {
  co_await engine::wait(0.2);
  engine::GameObject* cam = Cam.get();
  // With no rig by now the routine ends and does not try again.
  if (!cam) co_return;
  temp = cam->transform().position();
  object().transform().set_position({temp.x, temp.y + 9.0f, temp.z});
  object().transform().set_parent(&cam->transform());
}

}  // namespace quendal
