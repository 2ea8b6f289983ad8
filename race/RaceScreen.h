#pragma once
// The screen size the race lays itself out on: the device's when there is one, else the
// input layer's (which tests may set), else the 1024 x 768 design screen.
#include <glm/vec2.hpp>

namespace engine {
class Engine;
}

namespace quendal {

glm::ivec2 race_screen_size(const engine::Engine& engine);
// The least side of a button the player presses on that screen, in pixels: a fingertip's
// or a mouse pointer's size at the display's density (engine/gui/tap_size.h); 0 without
// a device (the design sizes stand).
float race_tap_size(const engine::Engine& engine);

// Both: what the race's buttons are laid out for. They lay themselves out again when it
// changes (a resized window, or one moved to a display of another density).
struct RaceScreen {
  glm::ivec2 size{0};
  float tap = 0.0f;
  bool operator==(const RaceScreen&) const = default;
};
RaceScreen race_screen(const engine::Engine& engine);

}  // namespace quendal
