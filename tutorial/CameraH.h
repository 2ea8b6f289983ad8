#pragma once
// The tutorial's camera button (see CameraButton), driving the tutorial controller's
// camera. Its picture sits slightly apart from the race's.
#include "engine/core/object_ref.h"
#include "race/CameraButton.h"

namespace quendal {

class HowToPlayGui;

class CameraH : public CameraButton {
 public:
  engine::ComponentRef<HowToPlayGui> m_Car;

 protected:
  void find_controller(engine::GameObject& main) override;
  vehicle::CameraController* car_camera() const override;
  ButtonRect picture_rect(int w, int h, float tap) const override;
};

}  // namespace quendal
