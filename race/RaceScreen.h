#pragma once
// The screen size the race lays itself out on: the device's when there is one, else the
// input layer's (which tests may set), else the 1024 x 768 design screen.
#include <glm/vec2.hpp>

namespace engine {
class Engine;
}

namespace quendal {

glm::ivec2 race_screen_size(const engine::Engine& engine);

}  // namespace quendal
