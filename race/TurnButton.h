#pragma once
// What the two arrow buttons share: shown with their released picture when the player
// chose the arrow scheme ("ControlSystem" 0), removed with tilt steering (2), and left as
// the scene made them for any other value. Steering itself always comes from the tilt;
// their Down and Up are offered to other components and nothing calls them.
#include "engine/core/component.h"
#include "engine/overlay/picture.h"
#include "race/ButtonRects.h"

namespace engine {
class ScreenImage;
}

namespace quendal {

class TurnButton : public engine::Component {
 public:
  engine::PictureRef MainMenuTexture;      // released
  engine::PictureRef MainMenuTextureDown;  // pressed

  void Down();
  void Up();
  void TexturePosition();

  void on_start() override;

 protected:
  virtual ButtonRect rect(int w, int h) const = 0;
};

}  // namespace quendal
