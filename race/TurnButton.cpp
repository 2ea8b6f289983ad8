/*
 * Turns a finger on an arrow's rectangle into a value on the controller's turn axis. The control
 * scheme is read once at the start; update then follows the screen size, the covering box and the
 * touches, in that order. The axis is written only when the held state changes, so two arrows can
 * share it without overwriting each other every frame.
 */
#include "race/TurnButton.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_image.h"
#include "race/RaceScreen.h"
#include "race/TurnAxis.h"
#include "shell/GameServices.h"

namespace quendal {

void TurnButton::on_start() {
  if (engine::GameObject* main = world().find("Main")) main_ = main->ref();
  const int scheme = prefs(*this).get_int("ControlSystem");
  if (scheme == 0) {
    active_ = true;
    TexturePosition();
  }
  if (scheme == 2) world().destroy(object());
}

void TurnButton::TexturePosition() {
  auto* image = object().get<engine::ScreenImage>();
  if (!image) return;
  // update tests touches against this same record, so the picture and the touch area agree after a
  // resize.
  laid_out_for_ = race_screen(engine());
  const glm::ivec2 s = laid_out_for_.size;
  const ButtonRect r = rect(s.x, s.y, laid_out_for_.tap);
  image->set_rect(r.x, r.y, r.width, r.height);
  image->enabled = !hidden_;
  image->picture = held_ ? MainMenuTextureDown : MainMenuTexture;
}

void TurnButton::Down() {
  if (auto* image = object().get<engine::ScreenImage>()) image->picture = MainMenuTextureDown;
}

void TurnButton::Up() {
  if (auto* image = object().get<engine::ScreenImage>()) image->picture = MainMenuTexture;
}

TurnAxis* TurnButton::axis() const {
  engine::GameObject* main = main_.get();
  return main ? main->get<TurnAxis>() : nullptr;
}

void TurnButton::set_turn(float value) {
  if (TurnAxis* a = axis()) a->GetTurnInput = value;
}

void TurnButton::let_go() {
  held_ = false;
  Up();
  // The other arrow may have taken over meanwhile: leave its steering alone.
  TurnAxis* a = axis();
  // If left is held (-1) and a finger then presses right (+1), lifting the left one finds +1, not
  // -1, and the car keeps steering right.
  if (a && a->GetTurnInput == direction()) set_turn(0.0f);
}

void TurnButton::update() {
  if (!active_) return;
  if (race_screen(engine()) != laid_out_for_) TexturePosition();  // the window changed size or density
  const glm::ivec2 s = laid_out_for_.size;
  const TurnAxis* a = axis();
  const bool covered = a && a->box_over_arrows;
  if (covered != hidden_) {
    hidden_ = covered;
    if (auto* image = object().get<engine::ScreenImage>()) image->enabled = !covered;
    // Needed before the return below: with the touch test skipped, the axis would stay at this
    // arrow's value while the box shows.
    if (covered && held_) let_go();
  }
  if (hidden_) return;
  auto* input = engine().services.get<engine::Input>();
  if (!input) return;
  const ButtonRect r = rect(s.x, s.y, laid_out_for_.tap);
  bool on = false;
  for (const engine::Touch& t : input->touches()) {
    const bool lifting = t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::canceled;
    // A lifting touch does not count, even when its last position is still on the arrow.
    if (!lifting && contains(r, t.position.x, t.position.y)) on = true;
  }
  if (on == held_) return;
  held_ = on;
  if (on) {
    Down();
    set_turn(direction());
  } else {
    let_go();
  }
}

}  // namespace quendal
