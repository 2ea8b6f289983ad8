#include "race/TurnButton.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/overlay/screen_image.h"
#include "race/RaceScreen.h"
#include "race/TurnAxis.h"
#include "shell/GameServices.h"

namespace quendal {

void TurnButton::on_start() {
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
  const glm::ivec2 s = race_screen_size(engine());
  laid_out_for_ = s;
  const ButtonRect r = rect(s.x, s.y);
  image->set_rect(r.x, r.y, r.width, r.height);
  image->enabled = true;
  image->picture = held_ ? MainMenuTextureDown : MainMenuTexture;
}

void TurnButton::Down() {
  if (auto* image = object().get<engine::ScreenImage>()) image->picture = MainMenuTextureDown;
}

void TurnButton::Up() {
  if (auto* image = object().get<engine::ScreenImage>()) image->picture = MainMenuTexture;
}

void TurnButton::set_turn(float value) {
  engine::GameObject* main = world().find("Main");
  if (auto* axis = main ? main->get<TurnAxis>() : nullptr) axis->GetTurnInput = value;
}

void TurnButton::update() {
  if (!active_) return;
  const glm::ivec2 s = race_screen_size(engine());
  if (s != laid_out_for_) TexturePosition();  // the window changed size
  auto* input = engine().services.get<engine::Input>();
  if (!input) return;
  const ButtonRect r = rect(s.x, s.y);
  bool on = false;
  for (const engine::Touch& t : input->touches()) {
    const bool lifting = t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::canceled;
    if (!lifting && contains(r, t.position.x, t.position.y)) on = true;
  }
  if (on == held_) return;
  held_ = on;
  if (on) {
    Down();
    set_turn(direction());
  } else {
    Up();
    // The other arrow may have taken over meanwhile: leave its steering alone.
    engine::GameObject* main = world().find("Main");
    auto* axis = main ? main->get<TurnAxis>() : nullptr;
    if (axis && axis->GetTurnInput == direction()) set_turn(0.0f);
  }
}

}  // namespace quendal
