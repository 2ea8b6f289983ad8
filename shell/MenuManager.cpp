/*
 * Resets the time rate, frees unused assets and stops its own routines before requesting the main
 * menu.
 */
#include "shell/MenuManager.h"

#include "engine/core/engine.h"
#include "shell/SceneNames.h"

namespace quendal {

void MenuManager::on_start() {
  engine().clock.set_time_rate(1.0f);
  engine().free_unused_assets();
  stop_all_routines();
  engine().scenes.load(scenes::kMainMenu);
}

}  // namespace quendal
