#include "shell/TextSize.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/prefs/pref_store.h"

namespace quendal {

float stored_text_size(const engine::PrefStore& store) {
  if (!store.has_key(kTextSizeKey)) return kLeastTextSize;
  const float size = store.get_float(kTextSizeKey);
  return std::isfinite(size) ? std::clamp(size, kLeastTextSize, kMostTextSize) : kLeastTextSize;
}

void apply_text_size(engine::Engine& e) {
  auto* store = e.services.get<engine::PrefStore>();
  auto* gui = e.services.get<engine::Gui>();
  if (store && gui) gui->set_text_scale(stored_text_size(*store));
}

}  // namespace quendal
