// The page's rumble: SDL's game controller rumble on every open gamepad (where the
// browser's gamepad has motors SDL can reach), and the phone's vibrator through
// navigator.vibrate where the browser has it (web/shell/library.js).
#include <SDL.h>

#include <algorithm>

#include "engine/input/rumble.h"

extern "C" {
void quendal_vibrate(int milliseconds);  // nothing where the browser cannot vibrate
}

namespace engine::rumble_device {

void play(const std::vector<void*>& gamepads, const RumbleRequest& request) {
  auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
  const int ms = std::max(0, request.milliseconds);
  for (void* pad : gamepads)
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(pad), motor(request.low), motor(request.high),
                             static_cast<Uint32>(ms));
  // A phone has one motor: a light shake (rough ground) buzzes for a part of the time.
  const float strength = std::max(request.low, request.high);
  if (strength > 0.0f && ms > 0) quendal_vibrate(std::max(10, static_cast<int>(static_cast<float>(ms) * std::min(1.0f, strength))));
}

}  // namespace engine::rumble_device
