#include "race/CarRumble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/contact.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "race/DrivingSteps.h"
#include "shell/AccessSettings.h"
#include "shell/GameServices.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_pause.h"
#include "vehicle/surface.h"

namespace quendal {

namespace {
// A hit: the heavy motor as hard as the closing speed over the threshold asks (full at
// 15 m/s more), the light one half that, longer for a harder hit.
engine::RumbleRequest hit_rumble(float strength) {
  return {strength, 0.5f * strength, static_cast<int>(120.0f + 230.0f * strength)};
}
}  // namespace

void CarRumble::on_start() {
  on_ = AccessSettings::from_prefs(prefs(*this)).rumble;
  car_ = component_of<vehicle::CarController>(&object());
  pause_ = component_of<vehicle::CarPause>(&object());
}

bool CarRumble::stands_still() const {
  const vehicle::CarPause* pause = pause_.get();
  return pause && pause->paused();
}

void CarRumble::late_update() {
  if (const vehicle::CarController* car = car_.get())
    if (const engine::RigidBody* body = car->body()) last_velocity_ = body->velocity();
}

void CarRumble::on_contact_stay(const engine::Contact& contact) {
  // As the car's sound hears it: the first touch of something, and not again while the
  // touch goes on (scraping along a wall).
  if (!touching_) {
    const float closing = glm::dot(last_velocity_, -contact.normal);
    if (closing > HitSpeed && on_ && !stands_still()) {
      auto* input = engine().services.get<engine::Input>();
      if (input) input->rumble(hit_rumble(std::clamp((closing - HitSpeed) / 15.0f, 0.05f, 1.0f)));
      ++hits_;
    }
  }
  touching_ = true;
}

void CarRumble::on_contact_exit(const engine::Contact&) { touching_ = false; }

// Rough ground: the light motor, by how many wheels roll there and how fast, in short
// requests one after the other so it stops soon after the car leaves it.
void CarRumble::update() {
  const vehicle::CarController* car = car_.get();
  if (!on_ || !car || stands_still()) return;
  const float now = engine().clock.time();
  if (now < next_rough_) return;
  const float speed = std::fabs(car->speed());
  if (speed < RoughSpeed) return;
  int rough = 0;
  bool kerb = false;
  for (int i = 0; i < vehicle::CarController::wheel_count; ++i) {
    const vehicle::CarController::Wheel& w = car->wheel(i);
    if (!w.grounded || w.surface == vehicle::Surface::asphalt) continue;
    ++rough;
    kerb = kerb || w.surface == vehicle::Surface::kerb;
  }
  if (rough == 0) return;
  auto* input = engine().services.get<engine::Input>();
  if (!input) return;
  const float share = static_cast<float>(rough) / static_cast<float>(vehicle::CarController::wheel_count);
  const float pace = std::min(1.0f, speed / 25.0f);
  const float high = std::clamp((kerb ? 0.45f : 0.2f) + 0.4f * share * pace, 0.0f, 1.0f);
  input->rumble({kerb ? 0.15f : 0.0f, high, static_cast<int>(RoughEvery * 1000.0f) + 50});
  next_rough_ = now + RoughEvery;
}

}  // namespace quendal
