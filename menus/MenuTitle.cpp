/*
 * Shows or hides the title text according to the main menu's current page.
 */
#include "menus/MenuTitle.h"

#include "engine/core/engine.h"
#include "engine/overlay/screen_text.h"
#include "menus/OrvelMainSelectorScene.h"

namespace quendal {

void MenuTitle::on_start() {
  // Looked up at start because the main menu scene creates the title before the menu object.
  if (engine::GameObject* menu = world().find("MainMenu")) menu_ = menu->ref();
}

void MenuTitle::late_update() {
  auto* text = object().get<engine::ScreenText>();
  if (!text) return;
  engine::GameObject* menu = menu_.get();
  auto* screen = menu ? menu->get<OrvelMainSelectorScene>() : nullptr;
  // Pages 1 and 6 must match the switch in the menu's on_gui.
  text->enabled = !screen || screen->Page == 1 || screen->Page == 6;
}

}  // namespace quendal
