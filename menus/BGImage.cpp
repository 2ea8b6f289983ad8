/*
 * Creates the menu music at the placement of a given object; an empty template or an object
 * already tagged "MenuMusic" makes it do nothing.
 */
#include "menus/BGImage.h"

#include "engine/core/game_object.h"

namespace quendal {

void ensure_menu_music_from(engine::World& world, const engine::ObjectTemplate& tmpl, engine::GameObject& at) {
  if (!tmpl || world.find_with_tag("MenuMusic")) return;
  world.instantiate(tmpl, at.transform().position(), at.transform().rotation());
}

void BGImage::on_load() { ensure_menu_music_from(world(), MenuMusicTemplate, object()); }

}  // namespace quendal
