/*
 * Places the camera picture and turns touches in the top-right corner into camera changes. The
 * start finds the controller and lays out the picture; after that each update first renews the
 * layout if the screen changed, then reads the touches against it. Subclasses supply the
 * controller, its camera and the picture's rectangle.
 */
#include "race/CameraButton.h"

#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_image.h"
#include "race/DrivingSteps.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "shell/GameServices.h"
#include "vehicle/camera_controller.h"

namespace quendal {

void CameraButton::on_start() {
  if (auto* main = world().find("Main")) {
    Main = main->ref();
    find_controller(*main);
  }
  TexturePosition();
  DVolume = prefs(*this).get_float("AudioV");
  DAudio = &add_one_shot_player(object(), D, DVolume);
}

void CameraButton::TexturePosition() {
  laid_out_for_ = race_screen(engine());
  const glm::ivec2 s = laid_out_for_.size;
  const float w = static_cast<float>(s.x), h = static_cast<float>(s.y);
  camTexture = object().get<engine::ScreenImage>();
  down = {1.0f, 1.0f, 1.0f, 1.0f};
  up = {29.0f / 255.0f, 29.0f / 255.0f, 29.0f / 255.0f, 60.0f / 255.0f};
  if (camTexture) {
    const ButtonRect r = picture_rect(s.x, s.y, laid_out_for_.tap);
    camTexture->set_rect(r.x, r.y, r.width, r.height);
    camTexture->color = up;
  }
  // The region is the last sixth of each side, whatever the picture's rectangle: on a 1200 x 600
  // screen its edges are x 1000 and y 500.
  widt = w - w / 6.0f;
  heit = h - h / 6.0f;
}

void CameraButton::update() {
  if (race_screen(engine()) != laid_out_for_) TexturePosition();  // the window changed size or density
  auto* input = engine().services.get<engine::Input>();
  if (!input) return;
  using engine::TouchPhase;
  for (const engine::Touch& touch : input->touches()) {
    // Only where a touch is now counts, not where it began.
    if (!in_camera_area(touch.position, widt, heit)) continue;
    if (touch.phase == TouchPhase::began || touch.phase == TouchPhase::stationary) {
      if (camTexture) camTexture->color = down;
    } else if (touch.phase == TouchPhase::ended) {
      // Acting only on the ended phase gives one view change per touch, however long the finger
      // rests.
      if (auto* camera = car_camera()) camera->next_camera_mode();
      if (DAudio) DAudio->play();
      if (camTexture) camTexture->color = up;
    }
  }
}

}  // namespace quendal
