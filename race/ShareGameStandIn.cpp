/*
 * Answers the "ShareGameNow" message, registered in on_load, by loading the level list scene.
 */
#include "race/ShareGameStandIn.h"

#include "engine/core/engine.h"
#include "shell/SceneNames.h"

namespace quendal {

void ShareGameStandIn::on_load() {
  object().on_message("ShareGameNow", [this] { ShareGameNow(); });
}

void ShareGameStandIn::ShareGameNow() { engine().scenes.load(scenes::kLevelList); }

}  // namespace quendal
