#include "race/RaceScreen.h"

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/input/input.h"

namespace quendal {

glm::ivec2 race_screen_size(const engine::Engine& engine) {
  if (auto* device = engine.services.get<engine::Device>())
    return {device->screen_width(), device->screen_height()};
  if (auto* input = engine.services.get<engine::Input>()) return input->screen_size();
  return {1024, 768};
}

}  // namespace quendal
