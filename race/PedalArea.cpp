/*
 * Turns touches into the shared pedal value: 1 in the accelerator area, -1 in the brake area, 0 on
 * letting go. The start looks up the brake object and lays out the pedal image, then leaves the
 * pedals off until working is set. From then on each frame's touches are read in turn, and
 * pedal_finger_ remembers which finger holds a pedal, with -1 for none.
 */
#include "race/PedalArea.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_image.h"
#include "race/Brakes.h"
#include "race/ButtonRects.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "shell/GameServices.h"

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
  // Read once here, so a preference changed later has no effect until the next start. When true,
  // the arrow rectangles are cut out of the brake area.
  arrows_ = prefs(*this).get_int("ControlSystem") == 0;
}

void PedalArea::TexturePosition() {
  laid_out_for_ = race_screen(engine());
  const glm::ivec2 s = laid_out_for_.size;
  widt = static_cast<float>(s.x) * 0.5f;
  heit = static_cast<float>(s.y) * 0.5f;
  yourTexture = object().get<engine::ScreenImage>();
  if (!yourTexture) return;
  const ButtonRect r = accelerator_rect(s.x, s.y, laid_out_for_.tap);
  yourTexture->set_rect(r.x, r.y, r.width, r.height);
  // A new layout during a press keeps the pressed colour; only a free pedal is reset.
  if (pedal_finger_ < 0) yourTexture->color = up;
}

bool PedalArea::on_an_arrow(glm::vec2 p) const {
  if (!arrows_) return false;
  const glm::ivec2 s = laid_out_for_.size;
  return contains(left_turn_rect(s.x, s.y, laid_out_for_.tap), p.x, p.y) ||
         contains(right_turn_rect(s.x, s.y, laid_out_for_.tap), p.x, p.y);
}

void PedalArea::release() {
  set_pedal(0.0f);
  pedal_finger_ = -1;
  if (yourTexture) {
    yourTexture->picture = MainMenuTexture;
    yourTexture->color = up;
  }
  // pedal_finger_ does not tell which pedal was held, so the brake is raised even after a press on
  // the accelerator.
  if (Brakes) Brakes->Up();
}

void PedalArea::update() {
  // Comes before the working check, so the image follows the window even while the pedals are off.
  if (race_screen(engine()) != laid_out_for_) TexturePosition();  // the window changed size or density
  if (!working) return;
  auto* input = engine().services.get<engine::Input>();
  if (!input) return;
  using engine::TouchPhase;
  for (const engine::Touch& touch : input->touches()) {
    const TouchPhase phase = touch.phase;
    const bool held = phase == TouchPhase::began || phase == TouchPhase::stationary;
    const bool lifted = phase == TouchPhase::ended || phase == TouchPhase::canceled;
    if (touch.finger_id == pedal_finger_) {
      // The finger that holds the pedal lets go of it wherever it lifts.
      if (lifted && !in_accelerator_area(touch.position, widt, heit) &&
          !(in_brake_area(touch.position, widt, heit) && !on_an_arrow(touch.position))) {
        release();
        continue;
      }
      // The area branches below answer only to an ended touch, so a canceled one inside an area
      // has to be released here.
      if (phase == TouchPhase::canceled) {
        release();
        continue;
      }
    }
    // Moving touches and touches in the upper half change nothing else.
    if (in_accelerator_area(touch.position, widt, heit)) {
      if (held) {
        // A resting finger counts as well as a new one, and the latest to qualify becomes the
        // holder. A finger that slides from here to the brake area and rests there takes the pedal
        // from 1 to -1 without lifting.
        pedal_finger_ = touch.finger_id;
        set_pedal(1.0f);
        if (yourTexture) {
          yourTexture->picture = MainMenuTextureDown;
          yourTexture->color = down;
        }
      } else if (phase == TouchPhase::ended) {
        set_pedal(0.0f);
        if (touch.finger_id == pedal_finger_) pedal_finger_ = -1;
        if (yourTexture) {
          yourTexture->picture = MainMenuTexture;
          yourTexture->color = up;
        }
      }
    }
    // A finger on an arrow steers; it is never also the brake.
    if (in_brake_area(touch.position, widt, heit) && !on_an_arrow(touch.position)) {
      if (held) {
        pedal_finger_ = touch.finger_id;
        set_pedal(-1.0f);
        if (Brakes) Brakes->Down();
      } else if (phase == TouchPhase::ended) {
        set_pedal(0.0f);
        if (touch.finger_id == pedal_finger_) pedal_finger_ = -1;
        if (Brakes) Brakes->Up();
      }
    }
  }
  // A finger that vanished without an end (the window lost its touches) lets go too.
  if (pedal_finger_ >= 0 &&
      std::none_of(input->touches().begin(), input->touches().end(),
                   [&](const engine::Touch& t) { return t.finger_id == pedal_finger_; }))
    release();
}

}  // namespace quendal
