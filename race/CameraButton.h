#pragma once
// The camera button shared by the race and the tutorial, top right: a touch that ends in
// the top-right corner region switches the car camera to its next view and clicks. It works
// at any time, in the countdown or on the instruction pages, and while paused too.
//
// What the owner adds: its controller (find_controller / car_camera) and where its picture
// sits (picture_rect); the touch region is the same for both.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "race/ButtonRects.h"
#include "race/RaceScreen.h"

namespace engine {
class GameObject;
class ScreenImage;
class SoundPlayer;
}  // namespace engine

namespace vehicle {
class CameraController;
}

namespace quendal {

class CameraButton : public engine::Component {
 public:
  engine::ObjectRef Main;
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

 protected:
  // Picks up the controller on the object "Main".
  virtual void find_controller(engine::GameObject& main) = 0;
  // The controller's camera, or null while there is none.
  virtual vehicle::CameraController* car_camera() const = 0;
  // The picture's rectangle on a w x h screen.
  virtual ButtonRect picture_rect(int w, int h, float tap) const = 0;

 private:
  RaceScreen laid_out_for_;
};

}  // namespace quendal
