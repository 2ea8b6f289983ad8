/*
 * Passes the pedal's axis on to the tutorial controller, which find_controller looks up on the
 * object it is given.
 */
#include "tutorial/AcceleratorH.h"

#include "engine/core/game_object.h"
#include "engine/overlay/screen_image.h"
#include "tutorial/HowToPlayGui.h"

namespace quendal {

void AcceleratorH::before_start() {
  if (auto* image = object().get<engine::ScreenImage>()) {
    image->enabled = true;
    image->picture = MainMenuTexture;
  }
}

void AcceleratorH::find_controller(engine::GameObject& main) {
  m_Car = {main.ref(), main.get<HowToPlayGui>()};
}

void AcceleratorH::set_pedal(float axis) {
  // Until a controller is found, the axis is simply dropped.
  if (m_Car) m_Car->GetSteeringInput = axis;
}

}  // namespace quendal
