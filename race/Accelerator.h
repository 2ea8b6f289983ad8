#pragma once
// The accelerator, bottom right. It watches two screen regions rather than its picture:
// the lower-right quarter is the accelerator (+1) and the lower-left quarter the brake
// pedal (-1, reversing once the car stands). Both write the race controller's one shared
// pedal axis, so the last touch handled in a frame decides it. Inactive until the
// countdown reaches zero.
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/overlay/picture.h"

namespace engine {
class ScreenImage;
}

namespace quendal {

class Brakes;
class OrvelGUI;

class Accelerator : public engine::Component {
 public:
  engine::ObjectRef Main;
  engine::ComponentRef<OrvelGUI> m_Car;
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
