#include "race/RoadTrail.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "vehicle/car_controller.h"

namespace quendal {

namespace {
// The put-back lifts the car this far, so its wheels come down on the road instead of
// starting inside it.
constexpr float kLift = 0.25f;
}  // namespace

bool RoadTrail::on_road(const engine::GameObject& car, const vehicle::CarController& controller) {
  if (car.transform().up().y < 0.85f) return false;
  int on = 0;
  for (int i = 0; i < vehicle::CarController::wheel_count; ++i) {
    const auto& w = controller.wheel(i);
    if (!w.grounded) continue;
    if (w.surface != vehicle::Surface::asphalt && w.surface != vehicle::Surface::kerb) return false;
    ++on;
  }
  return on >= 3;
}

void RoadTrail::update(const engine::GameObject& car, const vehicle::CarController& controller, float now) {
  if (!kept_.empty() && now - last().time < kSpacing) return;
  if (!on_road(car, controller)) return;
  const auto& t = car.transform();
  kept_.push_back({{t.position(), t.rotation()}, now});
  while (kept_.size() > 1 && now - kept_.front().time > kKeep) kept_.pop_front();
}

Placement RoadTrail::put_back_place(const Placement& start) const {
  if (kept_.empty()) return start;
  const Kept* pick = &kept_.front();
  for (size_t i = 0; i < kept_.size(); ++i)
    if (kept_[i].time <= last().time - kLookBack) pick = &kept_[i];
  // Level, with the heading the car had there.
  const glm::vec3 forward = pick->place.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  const float yaw = std::atan2(forward.x, forward.z);
  return {pick->place.position + glm::vec3(0.0f, kLift, 0.0f), glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f))};
}

}  // namespace quendal
