#include "tutorial/AcceleratorH.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_image.h"
#include "race/Brakes.h"
#include "race/ButtonRects.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "tutorial/HowToPlayGui.h"

namespace quendal {

void AcceleratorH::on_start() {
  if (auto* image = object().get<engine::ScreenImage>()) {
    image->enabled = true;
    image->picture = MainMenuTexture;
  }
  if (auto* main = world().find("Main")) {
    Main = main->ref();
    m_Car = {Main, main->get<HowToPlayGui>()};
  }
  if (auto* brake = world().find_with_tag("BrakeMe")) {
    BrakeMe = brake->ref();
    Brakes = {BrakeMe, brake->get<quendal::Brakes>()};
  }
  TexturePosition();
  working = false;
}

void AcceleratorH::TexturePosition() {
  const glm::ivec2 s = race_screen_size(engine());
  widt = static_cast<float>(s.x) * 0.5f;
  heit = static_cast<float>(s.y) * 0.5f;
  yourTexture = object().get<engine::ScreenImage>();
  if (!yourTexture) return;
  const ButtonRect r = accelerator_rect(s.x, s.y);
  yourTexture->set_rect(r.x, r.y, r.width, r.height);
  yourTexture->color = up;
}

void AcceleratorH::press(float axis) {
  if (m_Car) m_Car->GetSteeringInput = axis;
}

void AcceleratorH::update() {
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
        press(1.0f);
        if (yourTexture) {
          yourTexture->picture = MainMenuTextureDown;
          yourTexture->color = down;
        }
      } else if (phase == TouchPhase::ended) {
        press(0.0f);
        if (yourTexture) {
          yourTexture->picture = MainMenuTexture;
          yourTexture->color = up;
        }
      }
    }
    if (in_brake_area(touch.position, widt, heit)) {
      if (held) {
        press(-1.0f);
        if (Brakes) Brakes->Down();
      } else if (phase == TouchPhase::ended) {
        press(0.0f);
        if (Brakes) Brakes->Up();
      }
    }
  }
}

}  // namespace quendal
