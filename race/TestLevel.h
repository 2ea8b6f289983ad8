#pragma once
// A small course for trying the race out and for its tests: flat ground, a road with a
// straight, a curve and a slope, an obstacle sliding across the road, a reset zone and a
// deadly zone beside the straight, and the finish at the top of the slope. Registered as
// "TestLevel"; `quendal --scene TestLevel` drives it.
#include <glm/vec3.hpp>

#include "race/Placement.h"

namespace engine {
class SceneCatalogue;
}

namespace quendal {

inline constexpr const char* kTestLevelName = "TestLevel";

// Where things are, so a test can put the car into them.
struct TestLevelLayout {
  Placement start;          // on the straight, heading +z
  glm::vec3 obstacle;       // the sliding obstacle's start (it slides along +x)
  float obstacle_stroke;    // its Distance
  glm::vec3 reset_zone;     // centre of the reset zone (left of the straight)
  Placement checkpoint;     // where the reset zone puts the car
  glm::vec3 deadly_zone;    // centre of the deadly zone (right of the straight)
  glm::vec3 finish;         // centre of the finish trigger
  glm::vec3 zone_size;      // full size of the two zones
};
const TestLevelLayout& test_level_layout();

void add_test_level_scene(engine::SceneCatalogue& catalogue);

}  // namespace quendal
