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

ButtonRect CameraH::picture_rect(int w, int h) const {
  // Reaches a little past the right edge, as the tutorial's button always has.
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  return {fw - percent_x(w, 10.449219f), fh - percent_y(h, 13.151042f), percent_x(w, 10.546875f),
          percent_y(h, 14.0625f)};
}

}  // namespace quendal
