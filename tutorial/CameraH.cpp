#include "tutorial/CameraH.h"

#include "engine/core/game_object.h"
#include "shell/Layout.h"
#include "tutorial/HowToPlayGui.h"

namespace quendal {

void CameraH::find_controller(engine::GameObject& main) {
  m_Car = {main.ref(), main.get<HowToPlayGui>()};
}

vehicle::CameraController* CameraH::car_camera() const {
  return m_Car ? m_Car->cameraController : nullptr;
}

ButtonRect CameraH::picture_rect(int w, int h, float tap) const {
  // Its own overhang: it reaches a little past the right edge.
  return camera_rect_from(w, h, 10.449219f, 13.151042f, tap);
}

}  // namespace quendal
