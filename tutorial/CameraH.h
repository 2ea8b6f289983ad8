#pragma once
// The tutorial's camera button, top right: a touch that ends in the top-right corner
// region switches the car camera to its next view and clicks, at any time (on the pages
// and while paused too). Its picture sits slightly apart from the race's.
#include <glm/vec4.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class ScreenImage;
class SoundPlayer;
}  // namespace engine

namespace quendal {

class HowToPlayGui;

class CameraH : public engine::Component {
 public:
  engine::ObjectRef Main;
  engine::ComponentRef<HowToPlayGui> m_Car;
  engine::ClipPtr D;  // the click
  float DVolume = 0.0f;
  engine::SoundPlayer* DAudio = nullptr;
  engine::ScreenImage* camTexture = nullptr;
  glm::vec4 down{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 up{29.0f / 255.0f, 29.0f / 255.0f, 29.0f / 255.0f, 60.0f / 255.0f};
  float widt = 0.0f;  // W - W/6: the region's left edge
  float heit = 0.0f;  // H - H/6: its bottom edge

  void TexturePosition();

  void on_start() override;
  void update() override;
};

}  // namespace quendal
