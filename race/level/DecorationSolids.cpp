/*
 * Answers, for one scenery item, which boxes stop a car there. The item's kind picks the box
 * sizes, its scale stretches most of them and its yaw turns those that are not round trunks or
 * posts. Heights are measured from the ground level the caller passes in, so nothing here looks
 * the terrain up. Buildings get their height from a hash of their position, so the same place
 * gives the same height on every call.
 */
#include "race/level/DecorationSolids.h"

#include <cmath>

namespace levels {

float hash01(float x, float z) {
  float h = std::sin(x * 12.9898f + z * 78.233f) * 43758.5453f;
  // Subtracting the floor, not the truncated value, keeps negative products in range: -0.3 becomes
  // 0.7.
  return h - std::floor(h);
}

// The hash spreads heights from 9 up to 33 metres before scaling, so a scale of 2 gives 18 to 66.
// Yaw has no influence.
float building_height(const Decoration& d) { return (9.0f + 24.0f * hash01(d.at.y * 0.7f, d.at.x)) * d.scale; }

std::vector<SolidBox> decoration_solids(const Decoration& d, float ground, const std::string& setting) {
  const glm::vec3 base(d.at.x, ground, d.at.y);
  const float s = d.scale;
  const glm::quat turn = glm::angleAxis(glm::radians(d.yaw_degrees), glm::vec3(0, 1, 0));
  const glm::quat upright(1, 0, 0, 0);
  // A box centred `up` metres over the ground at the decoration, turned with it.
  auto standing = [&](float up, glm::vec3 size, bool turned = true) {
    // The box reaches half its height below `up`. A rock of scale 1 is centred at 0.6 and 1.6
    // tall, so it runs from -0.2 to 1.4 and leaves no gap on uneven ground.
    return SolidBox{base + glm::vec3(0, up, 0), turned ? turn : upright, size};
  };
  switch (d.kind) {
    case DecorationKind::tree:
    case DecorationKind::autumn_tree: return {standing(1.5f * s, glm::vec3(0.8f * s, 3.0f * s, 0.8f * s), false)};
    case DecorationKind::pine:
    case DecorationKind::snow_pine: return {standing(1.5f * s, glm::vec3(0.7f * s, 3.0f * s, 0.7f * s), false)};
    case DecorationKind::rock: return {standing(0.6f * s, glm::vec3(3.0f * s, 1.6f * s, 2.4f * s))};
    case DecorationKind::sign: return {standing(1.0f, glm::vec3(0.3f, 2.0f, 0.3f), false)};
    case DecorationKind::building: {
      const float h = building_height(d);
      return {standing(h * 0.5f, glm::vec3(12.0f * s, h, 11.0f * s))};
    }
    case DecorationKind::house: return {standing(2.1f * s, glm::vec3(7.0f * s, 4.2f * s, 8.0f * s))};
    case DecorationKind::barn: return {standing(3.0f * s, glm::vec3(10.0f * s, 6.0f * s, 15.0f * s))};
    case DecorationKind::hay: return {standing(0.8f * s, glm::vec3(1.3f * s, 1.6f * s, 1.6f * s))};
    case DecorationKind::cliff:
      // Mountain crags are a cluster of rock cones; elsewhere a cliff is a block of stone.
      if (setting == "alpine") return {standing(8.0f * s, glm::vec3(16.0f * s))};
      return {standing(7.0f * s, glm::vec3(16.0f * s, 22.0f * s, 11.0f * s))};
    case DecorationKind::lighthouse: return {standing(9.0f * s, glm::vec3(3.4f * s, 18.0f * s, 3.4f * s))};
    case DecorationKind::arch: {
      // Two legs either side of the road; the span overhead is drawn only.
      const float half = 12.0f * s, tall = 15.0f * s;
      std::vector<SolidBox> legs;
      for (int side : {-1, 1}) {
        // At scale 1 the leg centres stand 14.5 metres out and the legs are 5 wide, leaving 12
        // metres clear on each side. Each leg runs from 8 metres under the ground up to `tall`;
        // that buried depth does not grow with the scale.
        const glm::vec3 local(static_cast<float>(side) * (half + 2.5f * s), tall * 0.5f - 4.0f, 0.0f);
        legs.push_back({base + turn * local, turn, glm::vec3(5.0f * s, tall + 8.0f, 6.0f * s)});
      }
      return legs;
    }
    case DecorationKind::mesa: return {standing(5.0f * s, glm::vec3(30.0f * s, 16.0f * s, 26.0f * s))};
    case DecorationKind::cactus: return {standing(2.0f * s, glm::vec3(0.7f * s, 4.0f * s, 0.7f * s), false)};
    case DecorationKind::pole:
    case DecorationKind::marker:
    case DecorationKind::cone:
    case DecorationKind::lamp:
    case DecorationKind::fence:
    case DecorationKind::field: return {};
  }
  // Reached only by a value outside the enumerators, which then gets no box.
  return {};
}

}  // namespace levels
