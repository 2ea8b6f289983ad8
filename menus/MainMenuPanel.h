#pragma once
// A control-scheme picture panel of the control-selection screen: a screen-space image
// across the band between the caption strip and the button strip. Shown by the message
// "PageA", hidden by "PageB"; while shown, a touch lifted on it stores its scheme.
#include <glm/vec2.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"
#include "engine/overlay/picture.h"
#include "engine/overlay/screen_image.h"

namespace quendal {

class MainMenuPanel : public engine::Component {
 public:
  // The picture's band, percent of the height from 13 % up: to 75 %, under the strip
  // that names the scheme chosen.
  static constexpr float kBandPercent = 61.979167f;
  bool working = false;  // shown, and taking touches
  engine::PictureRef MainMenuTexture;
  engine::PictureRef MainMenuTextureDown;  // while a finger rests on it
  engine::ClipPtr D;
  float DVolume = 4;
  engine::SoundPlayer* DAudio = nullptr;

  void on_load() override;
  void on_start() override;
  void update() override;

  void PageA();
  void PageB();
  void TexturePosition();

  engine::ScreenImage* image() const;

 protected:
  // The value this panel stores under "ControlSystem".
  virtual int scheme() const = 0;

 private:
  glm::ivec2 laid_out_for_{0};
};

}  // namespace quendal
