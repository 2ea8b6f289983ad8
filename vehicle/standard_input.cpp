#include "vehicle/standard_input.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "vehicle/car_controller.h"

namespace vehicle {

namespace {
// Slower than this the down pedal stops braking and starts backing up (and the up pedal
// stops braking a car rolling backwards).
constexpr float kTurnaroundSpeed = 0.5f;
}  // namespace

void StandardInput::update() {
  auto* input = engine().services.get<engine::Input>();
  auto* car = object().get<CarController>();
  if (!input || !car) return;
  const float pedal = input->axis("Vertical");
  const float speed = car->speed();
  CarInputs in;
  in.steering = input->axis("Horizontal");
  if (pedal > 0.0f) {
    if (speed < -kTurnaroundSpeed)
      in.brake = pedal;
    else
      in.throttle = pedal;
  } else if (pedal < 0.0f) {
    if (speed > kTurnaroundSpeed)
      in.brake = -pedal;
    else
      in.throttle = pedal;
  }
  in.handbrake = input->key_held(engine::Key::space) ? 1.0f : 0.0f;
  car->set_inputs(in);
}

}  // namespace vehicle
