#pragma once
// A shake of the player's hands: the gamepad's two motors (the heavy low one and the
// light high one) and, on a phone, its vibrator, for a while. The platform's own output
// is in rumble_desktop.cpp and rumble_web.cpp; tests put a RecordingRumble in its place.
#include <vector>

namespace engine {

struct RumbleRequest {
  float low = 0.0f;   // 0..1, the heavy motor (a hit)
  float high = 0.0f;  // 0..1, the light motor (a rough surface)
  int milliseconds = 0;
  bool operator==(const RumbleRequest&) const = default;
};

class RumbleOutput {
 public:
  virtual ~RumbleOutput() = default;
  virtual void play(const RumbleRequest& request) = 0;
};

// Keeps every request, in order.
class RecordingRumble : public RumbleOutput {
 public:
  void play(const RumbleRequest& request) override { requests.push_back(request); }
  std::vector<RumbleRequest> requests;
};

namespace rumble_device {
// The platform's output: SDL's rumble on each of `gamepads` (SDL_GameController
// pointers), and in the browser navigator.vibrate where the page has it.
void play(const std::vector<void*>& gamepads, const RumbleRequest& request);
}  // namespace rumble_device

}  // namespace engine
