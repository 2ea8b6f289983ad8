/*
 * Sets the time rate to 1 and frees unused assets before requesting the level list.
 */
#include "shell/LevelManager.h"

#include "engine/core/engine.h"
#include "shell/SceneNames.h"

namespace quendal {

void LevelManager::on_start() {
  engine().clock.set_time_rate(1.0f);
  engine().free_unused_assets();
  engine().scenes.load(scenes::kLevelList);
}

}  // namespace quendal
