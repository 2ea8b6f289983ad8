#pragma once
// What each drawn piece of a course is, as the renderer's mask picture numbers it
// (engine::MeshRenderer::mask): the check that each kind of hazard stands out from the
// road and the scenery reads which pixels are whose from it.
#include <cstdint>

namespace levels {

enum class LookMask : uint8_t {
  none = 0,
  ground = 1,
  road = 2,
  scenery = 3,  // decorations, bridges, the sea
  obstacle = 4,
  reset_zone = 5,
  deadly_zone = 6,
  checkpoint = 7,
  finish = 8,
  car = 9,
};

inline uint8_t mask_of(LookMask m) { return static_cast<uint8_t>(m); }

}  // namespace levels
