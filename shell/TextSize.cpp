/*
 * Carries the stored text size to the GUI; each call reads the store afresh, so a new size must be
 * stored first.
 */
#include "shell/TextSize.h"

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/prefs/pref_store.h"
#include "shell/AccessSettings.h"

namespace quendal {

void apply_text_size(engine::Engine& e) {
  auto* store = e.services.get<engine::PrefStore>();
  auto* gui = e.services.get<engine::Gui>();
  if (store && gui) gui->set_text_scale(AccessSettings::from_prefs(*store).text_scale());
}

}  // namespace quendal
