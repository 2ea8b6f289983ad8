#include "race/Brakes.h"

#include "engine/core/engine.h"
#include "engine/overlay/screen_image.h"
#include "race/ButtonRects.h"
#include "race/RaceScreen.h"

namespace quendal {

void Brakes::on_start() {
  TexturePosition();
  if (yourTexture) {
    yourTexture->enabled = true;
    yourTexture->picture = MainMenuTexture;
  }
}

void Brakes::TexturePosition() {
  yourTexture = object().get<engine::ScreenImage>();
  if (!yourTexture) return;
  const glm::ivec2 s = race_screen_size(engine());
  const ButtonRect r = brake_rect(s.x, s.y);
  yourTexture->set_rect(r.x, r.y, r.width, r.height);
  yourTexture->color = up;
}

void Brakes::Down() {
  if (!yourTexture) return;
  yourTexture->picture = MainMenuTextureDown;
  yourTexture->color = down;
}

void Brakes::Up() {
  if (!yourTexture) return;
  yourTexture->picture = MainMenuTexture;
  yourTexture->color = up;
}

}  // namespace quendal
