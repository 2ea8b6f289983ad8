/*
 * Once per late update, turns the car's brake inputs and the headlights flag into lens glow and
 * beam state, on the parts handed over through set_parts.
 */
#include "vehicle/car_lights.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "vehicle/car_controller.h"

namespace vehicle {

namespace {
// A pedal pressed this far counts as braking (a resting foot does not light the lamps).
constexpr float kPedal = 0.05f;
}  // namespace

void CarLights::set_parts(engine::MeshRenderer& head, engine::MeshRenderer& tail, engine::PointLight& beam) {
  head_ = {head.object().ref(), &head};
  tail_ = {tail.object().ref(), &tail};
  beam_ = {beam.object().ref(), &beam};
}

void CarLights::late_update() {
  // Looked up again on each update until found, so the controller may be added after the lamps.
  if (!car_) {
    if (auto* c = object().get<CarController>()) car_ = {object().ref(), c};
  }
  braking_ = false;
  if (const CarController* c = car_.get()) {
    const CarInputs& in = c->inputs();
    braking_ = in.brake > kPedal || in.handbrake > kPedal;
  }
  // Braking wins over the headlights: with them on, a brake of 0.06 gives kBrakeGlow, while
  // exactly 0.05 stays at kTailGlow.
  if (engine::MeshRenderer* tail = tail_.get())
    tail->emissive = braking_ ? kBrakeGlow : headlights ? kTailGlow : glm::vec3(0.0f);
  if (engine::MeshRenderer* head = head_.get()) head->emissive = headlights ? kHeadGlow : glm::vec3(0.0f);
  if (engine::PointLight* beam = beam_.get()) beam->enabled = headlights;
}

}  // namespace vehicle
