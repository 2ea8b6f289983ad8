#pragma once
// The backdrops of the race's read-outs (the clock, the speed and the gear): plates of
// their own, nearly opaque (the light one wholly), so each figure keeps a contrast of at least 4.5 to 1 whatever
// sky or road is behind it. The dark plate carries the light figures; the light plate
// carries the neutral gear's dark green, which no dark backdrop can lift to that contrast.
#include <glm/vec4.hpp>

namespace quendal {

inline constexpr glm::vec4 kHudPlate{0.035f, 0.05f, 0.075f, 0.92f};
inline constexpr glm::vec4 kHudPlateLight{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace quendal
