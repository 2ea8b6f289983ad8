/*
 * Lays out the brake picture and swaps its texture and tint together on press and release;
 * TexturePosition looks up the ScreenImage the other methods use, and they skip the drawing
 * changes while it is null.
 */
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

// The window changed size (or density): the picture follows in the same frame.
void Brakes::update() {
  if (race_screen(engine()) != laid_out_for_) {
    // TexturePosition resets the tint to the released one, so the current tint is carried across
    // it and a brake held during a resize still looks pressed.
    const glm::vec4 tint = yourTexture ? yourTexture->color : up;
    TexturePosition();
    if (yourTexture) yourTexture->color = tint;
  }
}

void Brakes::TexturePosition() {
  yourTexture = object().get<engine::ScreenImage>();
  laid_out_for_ = race_screen(engine());
  if (!yourTexture) return;
  const glm::ivec2 s = laid_out_for_.size;
  const ButtonRect r = brake_rect(s.x, s.y, laid_out_for_.tap);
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
