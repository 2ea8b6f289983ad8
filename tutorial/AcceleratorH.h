#pragma once
// The tutorial's accelerator, bottom right: the race pedal's twin that drives the tutorial
// controller. The lower-right quarter of the screen accelerates (+1), the lower-left
// quarter brakes and reverses (-1); both write the controller's one pedal axis. Off until
// the instruction pages are left.
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/overlay/picture.h"

namespace engine {
class ScreenImage;
}

namespace quendal {

class Brakes;
class HowToPlayGui;

class AcceleratorH : public engine::Component {
 public:
  engine::ObjectRef Main;
  engine::ComponentRef<HowToPlayGui> m_Car;
  bool working = false;  // touches count only while set
  engine::PictureRef MainMenuTexture;      // released
  engine::PictureRef MainMenuTextureDown;  // pressed
  engine::ObjectRef BrakeMe;
  engine::ComponentRef<quendal::Brakes> Brakes;
  float widt = 0.0f;  // half the screen width, fixed at the start
  float heit = 0.0f;  // half the screen height
  engine::ScreenImage* yourTexture = nullptr;
  glm::vec4 down{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 90.0f / 255.0f};
  glm::vec4 up{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 60.0f / 255.0f};

  void TexturePosition();

  void on_start() override;
  void update() override;

 private:
  void press(float axis);
};

}  // namespace quendal
