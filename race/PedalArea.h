#pragma once
// The pedal area shared by the race's and the tutorial's accelerator. It watches two screen
// regions rather than its picture: the lower-right quarter accelerates (+1) and the
// lower-left quarter brakes (-1, reversing once the car stands). Both write the driving
// controller's one shared pedal axis, so the last touch handled in a frame decides it.
// Touches count only while `working` is set. With the arrow scheme the arrows, which
// stand in the lower-left quarter, are not part of the brake. The finger that set the
// pedal releases it when it lifts or is taken away anywhere, also in the upper half.
// The regions follow the screen when the window changes size.
//
// What the owner adds: which controller the axis belongs to (find_controller / set_pedal).
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/overlay/picture.h"
#include "race/RaceScreen.h"

namespace engine {
class GameObject;
class ScreenImage;
}  // namespace engine

namespace quendal {

class Brakes;

class PedalArea : public engine::Component {
 public:
  engine::ObjectRef Main;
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

 protected:
  // Picks up the controller on the object "Main".
  virtual void find_controller(engine::GameObject& main) = 0;
  // Writes the controller's pedal axis.
  virtual void set_pedal(float axis) = 0;
  // Runs first in on_start (the tutorial shows its released picture here).
  virtual void before_start() {}

 private:
  bool on_an_arrow(glm::vec2 p) const;
  void release();
  bool arrows_ = false;     // the arrow scheme: the arrows are not the brake
  int pedal_finger_ = -1;   // the finger whose touch set the pedal last, -1 for none
  RaceScreen laid_out_for_;
};

}  // namespace quendal
