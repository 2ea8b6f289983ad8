#include "vehicle/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/engine_sound_voice.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "vehicle/car_controller.h"

namespace vehicle {

EngineSound::EngineSound() = default;
EngineSound::~EngineSound() = default;

CarController* EngineSound::car() const {
  return object().get<CarController>();
}

int EngineSound::gear() const {
  const CarController* c = car();
  return c ? c->gear() : 0;
}

float EngineSound::rpm() const {
  const CarController* c = car();
  return c ? c->engine_rpm() : 0.0f;
}

float EngineSound::revolutions() const {
  const CarController* c = car();
  return c ? c->engine_revs() : 0.0f;
}

void EngineSound::enable() {
  sound_on_ = true;
  if (voice_) voice_->set_enabled(true);
}

void EngineSound::disable() {
  sound_on_ = false;
  if (voice_) voice_->set_enabled(false);
}

void EngineSound::on_start() {
  if (auto* prefs = engine().services.get<engine::PrefStore>(); prefs && prefs->has_key("AudioV"))
    effects_volume_ = std::clamp(prefs->get_float("AudioV"), 0.0f, 1.0f);
  voice_ = std::make_unique<engine::EngineSoundVoice>(engine());
  voice_->set_volume(volume * effects_volume_);
  voice_->set_enabled(sound_on_);
}

void EngineSound::late_update() {
  if (!voice_) return;
  const CarController* c = car();
  if (!c) return;
  voice_->set_volume(volume * effects_volume_);
  voice_->set_state(c->engine_revs(), std::clamp(std::abs(c->inputs().throttle), 0.0f, 1.0f),
                    c->gear());
}

void EngineSound::on_destroy() {
  voice_.reset();
}

}  // namespace vehicle
