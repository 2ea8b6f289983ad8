#pragma once
// The brake button's picture, bottom left. It has no touches of its own: the accelerator
// watches the lower-left quarter and presses and releases it.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/overlay/picture.h"
#include "race/RaceScreen.h"

namespace engine {
class ScreenImage;
}

namespace quendal {

class Brakes : public engine::Component {
 public:
  engine::PictureRef MainMenuTexture;      // released
  engine::PictureRef MainMenuTextureDown;  // pressed
  engine::ScreenImage* yourTexture = nullptr;
  glm::vec4 down{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 90.0f / 255.0f};
  glm::vec4 up{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 60.0f / 255.0f};

  void Down();
  void Up();
  void TexturePosition();

  void on_start() override;
  void update() override;

 private:
  RaceScreen laid_out_for_;
};

}  // namespace quendal
