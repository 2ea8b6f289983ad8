/*
 * Binds the shared camera button to OrvelGUI, reading cameraController at each call so a camera
 * assigned later is still found.
 */
#include "race/CameraPos.h"

#include "engine/core/game_object.h"
#include "race/OrvelGUI.h"

namespace quendal {

void CameraPos::find_controller(engine::GameObject& main) {
  m_Car = {main.ref(), main.get<OrvelGUI>()};
}

vehicle::CameraController* CameraPos::car_camera() const {
  return m_Car ? m_Car->cameraController : nullptr;
}

ButtonRect CameraPos::picture_rect(int w, int h, float tap) const { return camera_rect(w, h, tap); }

}  // namespace quendal
