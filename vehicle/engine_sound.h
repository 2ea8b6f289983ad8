#pragma once
// The car's engine note and its simulated gear, and the sound of its tyres and body. The
// gear and revolutions come from the car's drivetrain and the engine voice (engine/audio)
// follows them every frame, shifts and lifts included; the tyre voice follows the speed,
// how fast the tyres slide and what the wheels stand on (kerb, grass, gravel, sand, mud,
// snow, water); the first touch of a wall, a block or the ground under the body is a hit
// as hard as the car was closing on it.
// Disabled it is silent; the gear still reads.
#include <memory>

#include <glm/glm.hpp>

#include "engine/audio/engine_sound_voice.h"
#include "engine/audio/tyre_sound_voice.h"
#include "engine/core/component.h"

namespace vehicle {

class CarController;

class EngineSound : public engine::Component {
 public:
  EngineSound();
  ~EngineSound() override;

  // Loudness of the engine and tyres before the player's effects volume ("AudioV", when
  // stored) scales it: at the first-run volumes the car sits a few dB above the race
  // music, as a driving game's engine does (measured on recorded races).
  float volume = 0.75f;

  // Below 0 reverse, 0 neutral, above 0 the gear number.
  int gear() const;
  float rpm() const;
  float revolutions() const;  // 0 at idle .. 1 at the redline

  void enable();
  void disable();
  // Whether the sound is on. (This is the sound's switch, not Component::enabled, which
  // it hides: frame updates go on while the sound is off.)
  bool enabled() const { return sound_on_; }
  // The voice, once the component has started (for tests and mixing).
  const engine::EngineSoundVoice* voice() const { return voice_.get(); }
  const engine::TyreSoundVoice* tyres() const { return tyres_.get(); }
  // Hits heard so far (for tests).
  int impacts() const { return impacts_; }

  void on_start() override;
  void late_update() override;
  void on_contact_stay(const engine::Contact& contact) override;
  void on_contact_exit(const engine::Contact& contact) override;
  void on_destroy() override;

 private:
  CarController* car() const;
  void follow_tyres(const CarController& c);
  std::unique_ptr<engine::EngineSoundVoice> voice_;
  std::unique_ptr<engine::TyreSoundVoice> tyres_;
  glm::vec3 last_velocity_{0.0f};  // before this frame's physics steps
  bool touching_ = false;
  int impacts_ = 0;
  float effects_volume_ = 1.0f;
  bool sound_on_ = true;
};

}  // namespace vehicle
