/*
 * Passes display choices to the engine's render and device services, and does nothing where such a
 * service is not registered. A tier is first clamped to the name table, then turned into a quality
 * level.
 */
#include "shell/DisplaySettings.h"

#include <algorithm>
#include <iterator>

#include "engine/device/device.h"
#include "engine/render/quality_level.h"
#include "engine/render/render_settings.h"

namespace quendal {

void apply_quality_level(engine::Engine& e, int level) {
  if (auto* render = e.services.get<engine::RenderSettings>()) render->set_quality_level(level);
}

GraphicsTier graphics_tier(int tier) {
  static constexpr const char* kNames[] = {"Simple", "Good", "Optimised", "Beautiful", "Epic"};
  const int last = static_cast<int>(std::size(kNames)) - 1;
  // The range follows the table's length: 7 becomes 4, "Epic", and -1 becomes 0, "Simple".
  const int t = std::clamp(tier, 0, last);
  return {kNames[t], engine::clamp_quality_level(t), t};
}

void apply_graphics_tier(engine::Engine& e, int tier) { apply_quality_level(e, graphics_tier(tier).level); }

void allow_screen_sleep(engine::Engine& e, bool allowed) {
  if (auto* device = e.services.get<engine::Device>()) device->set_sleep_allowed(allowed);
}

}  // namespace quendal
