#pragma once
// The rain of rainy levels follows the camera rig: when its scene starts it dims the
// ambient light to a random grey, and 0.2 seconds later (once the race controller has
// handed it the rig in Cam) it moves 9 units above the rig and becomes its child.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace quendal {

class Rotator : public engine::Component {
 public:
  engine::ObjectRef Cam;   // the camera rig, set by the race or tutorial controller
  glm::vec3 temp{0.0f};    // the rig's position as last read

  void on_start() override;

  // The ambient grey is drawn from this source; tests may replace it.
  float (*random_unit)() = nullptr;

 private:
  engine::Routine setCam();
};

}  // namespace quendal
