/*
 * Reads the screen size and the least button size from the engine's services; race_screen joins
 * them into one value that can be compared.
 */
#include "race/RaceScreen.h"

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/gui/tap_size.h"
#include "engine/input/input.h"

namespace quendal {

glm::ivec2 race_screen_size(const engine::Engine& engine) {
  if (auto* device = engine.services.get<engine::Device>())
    return {device->screen_width(), device->screen_height()};
  if (auto* input = engine.services.get<engine::Input>()) return input->screen_size();
  return {1024, 768};
}

RaceScreen race_screen(const engine::Engine& engine) {
  return {race_screen_size(engine), race_tap_size(engine)};
}

float race_tap_size(const engine::Engine& engine) {
  auto* device = engine.services.get<engine::Device>();
  // When only an Input service exists, the size comes from it but the tap is 0, so no button is
  // enlarged.
  if (!device) return 0.0f;
  return engine::least_tap_size({device->screen_dpi(), device->touch_screen()}, device->screen_width(),
                                device->screen_height());
}

}  // namespace quendal
