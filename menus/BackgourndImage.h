#pragma once
// A menu background with a full-screen picture: makes sure the menu music plays, like
// BGImage, and can stretch its screen-space image over the whole screen.
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace quendal {

class BackgourndImage : public engine::Component {
 public:
  engine::ObjectTemplate MenuMusicTemplate;

  void on_load() override;
  // Sets the object's screen-space image to cover the screen (nothing calls it by itself).
  void TexturePosition();
};

}  // namespace quendal
