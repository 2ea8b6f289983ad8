#pragma once
// The car's engine note and its simulated gear. The gear and revolutions come from the
// car's drivetrain; the voice (two looped firing sounds, engine/audio) follows them every
// frame. Disabled it is silent; the gear still reads.
#include <memory>

#include "engine/audio/engine_sound_voice.h"
#include "engine/core/component.h"

namespace vehicle {

class CarController;

class EngineSound : public engine::Component {
 public:
  EngineSound();
  ~EngineSound() override;

  // Loudness of the engine (the voice's own level by default, set near the race music)
  // before the player's effects volume ("AudioV", when stored) scales it.
  float volume = engine::EngineSoundVoice::Settings{}.volume;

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

  void on_start() override;
  void late_update() override;
  void on_destroy() override;

 private:
  CarController* car() const;
  std::unique_ptr<engine::EngineSoundVoice> voice_;
  float effects_volume_ = 1.0f;
  bool sound_on_ = true;
};

}  // namespace vehicle
