#include "race/TurnButton.h"

#include "engine/core/engine.h"
#include "engine/overlay/screen_image.h"
#include "race/RaceScreen.h"
#include "shell/GameServices.h"

namespace quendal {

void TurnButton::on_start() {
  const int scheme = prefs(*this).get_int("ControlSystem");
  if (scheme == 0) TexturePosition();
  if (scheme == 2) world().destroy(object());
}

void TurnButton::TexturePosition() {
  auto* image = object().get<engine::ScreenImage>();
  if (!image) return;
  const glm::ivec2 s = race_screen_size(engine());
  const ButtonRect r = rect(s.x, s.y);
  image->set_rect(r.x, r.y, r.width, r.height);
  image->enabled = true;
  image->picture = MainMenuTexture;
}

void TurnButton::Down() {
  if (auto* image = object().get<engine::ScreenImage>()) image->picture = MainMenuTextureDown;
}

void TurnButton::Up() {
  if (auto* image = object().get<engine::ScreenImage>()) image->picture = MainMenuTexture;
}

}  // namespace quendal
