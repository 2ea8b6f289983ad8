#include "shell/DisplaySettings.h"

#include "engine/device/device.h"
#include "engine/render/render_settings.h"

namespace quendal {

void apply_quality_level(engine::Engine& e, int level) {
  if (auto* render = e.services.get<engine::RenderSettings>()) render->set_quality_level(level);
}

void allow_screen_sleep(engine::Engine& e, bool allowed) {
  if (auto* device = e.services.get<engine::Device>()) device->set_sleep_allowed(allowed);
}

}  // namespace quendal
