/*
 * Forwards the pedal's axis to the race controller's GetSteeringInput; without a controller the
 * value is dropped.
 */
#include "race/Accelerator.h"

#include "engine/core/game_object.h"
#include "race/OrvelGUI.h"

namespace quendal {

void Accelerator::find_controller(engine::GameObject& main) {
  m_Car = {main.ref(), main.get<OrvelGUI>()};
}

void Accelerator::set_pedal(float axis) {
  if (m_Car) m_Car->GetSteeringInput = axis;
}

}  // namespace quendal
