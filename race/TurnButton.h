#pragma once
// What the two arrow buttons share: shown with their released picture when the player
// chose the arrow scheme ("ControlSystem" 0), removed with tilt steering (2), and left as
// the scene made them for any other value. In the arrow scheme a finger resting on an
// arrow steers that way (the controller's GetTurnInput, -1 or +1) and shows the pressed
// picture; lifting it, or sliding it off, lets the steering go back to the tilt. While a
// box of the controller lies over the screen's middle the arrows hide and steer nothing.
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/overlay/picture.h"
#include "race/ButtonRects.h"
#include "race/RaceScreen.h"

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
  void update() override;

  bool held() const { return held_; }

 protected:
  virtual ButtonRect rect(int w, int h, float tap) const = 0;
  virtual float direction() const = 0;  // -1 left, +1 right

 private:
  void set_turn(float value);
  struct TurnAxis* axis() const;
  void let_go();
  bool active_ = false;  // the arrow scheme is in force
  bool held_ = false;
  RaceScreen laid_out_for_;
  engine::ObjectRef main_;
  bool hidden_ = false;  // under the controller's box
};

}  // namespace quendal
