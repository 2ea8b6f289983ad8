#pragma once
// The race's camera button (see CameraButton), driving the race controller's camera.
#include "engine/core/object_ref.h"
#include "race/CameraButton.h"

namespace quendal {

class OrvelGUI;

class CameraPos : public CameraButton {
 public:
  engine::ComponentRef<OrvelGUI> m_Car;

 protected:
  void find_controller(engine::GameObject& main) override;
  vehicle::CameraController* car_camera() const override;
  ButtonRect picture_rect(int w, int h, float tap) const override;
};

}  // namespace quendal
