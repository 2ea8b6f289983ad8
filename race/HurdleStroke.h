#pragma once
// The stroke both obstacle kinds share: the axis coordinate at game time t is
// Travel + ping_pong(t x Speed, Distance), on local x, y or z for Direction 1, 2 or 3.
// t is the race scene's own time, so where a block stands when the countdown ends does
// not depend on how long the menus and the loading screen took.
#include <optional>

#include <glm/vec3.hpp>

#include "race/RaceRules.h"

namespace quendal {

// The axis index (0..2) of a Direction, or nothing for a Direction outside 1 to 3.
inline std::optional<int> stroke_axis(int direction) {
  if (direction < 1 || direction > 3) return std::nullopt;
  return direction - 1;
}

// `local` with its axis coordinate replaced by the stroke value at time t.
inline glm::vec3 stroke_point(glm::vec3 local, int direction, float travel, float speed,
                              float distance, float t) {
  if (auto axis = stroke_axis(direction)) local[*axis] = travel + ping_pong(t * speed, distance);
  return local;
}

}  // namespace quendal
