#include "shell/DisplaySettings.h"

#include "engine/render/render_settings.h"

namespace quendal {

void apply_quality_level(engine::Engine& e, int level) {
  if (auto* render = e.services.get<engine::RenderSettings>()) render->set_quality_level(level);
}

void allow_screen_sleep(engine::Engine& e, bool allowed) {
  // Wired to the device's screen saver once the device service is registered.
  (void)e;
  (void)allowed;
}

}  // namespace quendal
