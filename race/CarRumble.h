#pragma once
// The player's hands feel the car: a hit (the first touch of a wall, a block or the ground
// under the body, as hard as the car was closing on it) kicks the gamepad's heavy motor
// and the phone's vibrator; wheels on rough ground at speed (kerb, grass, gravel, sand,
// mud, snow, water) buzz the light motor for as long as they roll there, a kerb harder.
// It only asks the input layer to rumble and nothing of the race reads that, so the same
// input drives the same race with it on or off. Off when the player switched it off
// (AccessSettings::rumble), and while the car stands paused.
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace vehicle {
class CarController;
class CarPause;
}  // namespace vehicle

namespace quendal {

class CarRumble : public engine::Component {
 public:
  float HitSpeed = 2.0f;     // m/s of closing speed from which a touch is a hit (the sound's too)
  float RoughSpeed = 2.0f;   // m/s from which rough ground is felt
  float RoughEvery = 0.1f;   // s of game time between requests while on rough ground

  void on_start() override;
  void update() override;
  void late_update() override;
  void on_contact_stay(const engine::Contact& contact) override;
  void on_contact_exit(const engine::Contact& contact) override;

  bool on() const { return on_; }
  int hits() const { return hits_; }  // felt so far

 private:
  bool stands_still() const;
  engine::ComponentRef<vehicle::CarController> car_;
  engine::ComponentRef<vehicle::CarPause> pause_;
  bool on_ = true;
  bool touching_ = false;
  glm::vec3 last_velocity_{0.0f};  // before this frame's physics steps
  float next_rough_ = 0.0f;        // game time of the next rough-ground request
  int hits_ = 0;
};

}  // namespace quendal
