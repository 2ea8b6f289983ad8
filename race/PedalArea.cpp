#include "race/PedalArea.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_image.h"
#include "race/Brakes.h"
#include "race/ButtonRects.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"

namespace quendal {

void PedalArea::on_start() {
  before_start();
  if (auto* main = world().find("Main")) {
    Main = main->ref();
    find_controller(*main);
  }
  if (auto* brake = world().find_with_tag("BrakeMe")) {
    BrakeMe = brake->ref();
    Brakes = {BrakeMe, brake->get<quendal::Brakes>()};
  }
  TexturePosition();
  working = false;
}

void PedalArea::TexturePosition() {
  const glm::ivec2 s = race_screen_size(engine());
  widt = static_cast<float>(s.x) * 0.5f;
  heit = static_cast<float>(s.y) * 0.5f;
  yourTexture = object().get<engine::ScreenImage>();
  if (!yourTexture) return;
  const ButtonRect r = accelerator_rect(s.x, s.y);
  yourTexture->set_rect(r.x, r.y, r.width, r.height);
  yourTexture->color = up;
}

void PedalArea::update() {
  if (!working) return;
  auto* input = engine().services.get<engine::Input>();
  if (!input) return;
  using engine::TouchPhase;
  for (const engine::Touch& touch : input->touches()) {
    const TouchPhase phase = touch.phase;
    const bool held = phase == TouchPhase::began || phase == TouchPhase::stationary;
    // Moving and cancelled touches, and touches in the upper half, change nothing.
    if (in_accelerator_area(touch.position, widt, heit)) {
      if (held) {
        set_pedal(1.0f);
        if (yourTexture) {
          yourTexture->picture = MainMenuTextureDown;
          yourTexture->color = down;
        }
      } else if (phase == TouchPhase::ended) {
        set_pedal(0.0f);
        if (yourTexture) {
          yourTexture->picture = MainMenuTexture;
          yourTexture->color = up;
        }
      }
    }
    if (in_brake_area(touch.position, widt, heit)) {
      if (held) {
        set_pedal(-1.0f);
        if (Brakes) Brakes->Down();
      } else if (phase == TouchPhase::ended) {
        set_pedal(0.0f);
        if (Brakes) Brakes->Up();
      }
    }
  }
}

}  // namespace quendal
