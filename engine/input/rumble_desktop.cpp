// The desktop's rumble: SDL's game controller rumble on every open gamepad (a pad without
// motors says so to SDL and nothing happens). A desktop has no vibrator.
#include <SDL.h>

#include <algorithm>

#include "engine/input/rumble.h"

namespace engine::rumble_device {

void play(const std::vector<void*>& gamepads, const RumbleRequest& request) {
  auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
  const Uint32 ms = static_cast<Uint32>(std::max(0, request.milliseconds));
  for (void* pad : gamepads)
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(pad), motor(request.low), motor(request.high), ms);
}

}  // namespace engine::rumble_device
