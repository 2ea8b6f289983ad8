#include "race/CameraRotation.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/pref_store.h"
#include "shell/AccessSettings.h"

namespace quendal {

namespace {

// Euler angles in degrees applied z first, then x, then y.
glm::quat euler_zxy(float x, float y, float z) {
  return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

}  // namespace

void CameraRotation::on_start() {
  if (const auto* store = engine().services.get<engine::PrefStore>())
    steady = AccessSettings::from_prefs(*store).reduced_motion;
}

void CameraRotation::update() {
  auto* input = engine().services.get<engine::Input>();
  if (input) dir = input->acceleration();
  if (steady) dir.x = 0.0f;
  // The bank answers a phone held in the hands; with the keys or a gamepad on a fixed
  // screen it only tilts the world, so the horizon stays level.
  if (input && input->tilt_source() != engine::Input::TiltSource::device) dir.x = 0.0f;
  auto& t = object().transform();
  const glm::quat q = t.local_rotation;
  // The quaternion's own components stand in for the first two angles and the base of
  // the third, so pitch and yaw stay within about a degree of zero and only the roll
  // follows the tilt.
  target = euler_zxy(q.x, q.y, q.z - dir.x * tiltAngle);
  const float fraction = std::clamp(engine().clock.delta_time() * smooth, 0.0f, 1.0f);
  t.local_rotation = glm::slerp(q, target, fraction);
}

}  // namespace quendal
