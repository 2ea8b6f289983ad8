#pragma once
// Rolls the object it sits on with the device's sideways tilt, easing toward about -36
// degrees per unit of sideways acceleration. On the race camera it leans the view into
// the steering; it stands still while paused, when no time passes. With reduced motion on
// (the Access page) it does not lean at all.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

namespace quendal {

class CameraRotation : public engine::Component {
 public:
  float smooth = 4.0f;      // easing rate per second
  float tiltAngle = 36.0f;  // degrees of roll per unit of sideways acceleration
  glm::vec3 dir{0.0f};      // the latest acceleration reading
  glm::quat target{1.0f, 0.0f, 0.0f, 0.0f};
  // The player's reduced motion (read when the scene starts): the view keeps level.
  bool steady = false;

  void on_start() override;
  void update() override;
};

}  // namespace quendal
