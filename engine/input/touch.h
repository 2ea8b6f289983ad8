#pragma once
// One finger on the screen as the game sees it in a frame.
#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
  int finger_id = 0;
  glm::vec2 position{0.0f};        // pixels from the bottom-left corner, y upward
  glm::vec2 delta_position{0.0f};  // movement since the previous frame (zero when it began)
  TouchPhase phase = TouchPhase::began;
  float delta_time = 0.0f;  // seconds since the previous frame's report of this finger
};

}  // namespace engine
