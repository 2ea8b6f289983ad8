/*
 * Starts the menu music through the helper it shares with BGImage, and fits a picture to the
 * current screen size on request.
 */
#include "menus/BackgourndImage.h"

#include "engine/overlay/screen_image.h"
#include "menus/BGImage.h"
#include "menus/MenuScreen.h"

namespace quendal {

void BackgourndImage::on_load() { ensure_menu_music_from(world(), MenuMusicTemplate, object()); }

void BackgourndImage::TexturePosition() {
  auto* image = object().get<engine::ScreenImage>();
  // Without a ScreenImage there is nothing to stretch.
  if (!image) return;
  image->set_rect(0.0f, 0.0f, static_cast<float>(menu::screen_width(engine())),
                  static_cast<float>(menu::screen_height(engine())));
}

}  // namespace quendal
