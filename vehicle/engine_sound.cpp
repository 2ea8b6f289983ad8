#include "vehicle/engine_sound.h"

#include <array>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/engine_sound_voice.h"
#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/physics/rigid_body.h"
#include "vehicle/car_controller.h"
#include "vehicle/surface.h"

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
  if (tyres_) tyres_->set_enabled(true);
}

void EngineSound::disable() {
  sound_on_ = false;
  if (voice_) voice_->set_enabled(false);
  if (tyres_) tyres_->set_enabled(false);
}

void EngineSound::on_start() {
  if (auto* prefs = engine().services.get<engine::PrefStore>(); prefs && prefs->has_key("AudioV"))
    effects_volume_ = std::clamp(prefs->get_float("AudioV"), 0.0f, 1.0f);
  // The car's own engine: its make and its range of revolutions.
  engine::EngineSoundVoice::Settings settings;
  if (const CarController* c = car()) {
    settings.character = c->spec().engine_sound;
    settings.idle_rpm = c->spec().idle_rpm;
    settings.redline_rpm = c->spec().redline_rpm;
  }
  voice_ = std::make_unique<engine::EngineSoundVoice>(engine().services.get<engine::AudioSystem>(), settings);
  voice_->set_volume(volume * effects_volume_);
  voice_->set_enabled(sound_on_);
  tyres_ = std::make_unique<engine::TyreSoundVoice>(engine());
  tyres_->set_volume(volume * effects_volume_);
  tyres_->set_enabled(sound_on_);
}

namespace {
// Below this closing speed (m/s) a touch is not heard as a hit.
constexpr float kHitSpeed = 2.0f;

engine::TyreSoundVoice::Ground ground_of(Surface s) {
  using G = engine::TyreSoundVoice::Ground;
  switch (s) {
    case Surface::asphalt: return G::smooth;
    case Surface::kerb: return G::ridged;
    case Surface::grass:
    case Surface::gravel: return G::rough;
    case Surface::sand:
    case Surface::mud:
    case Surface::snow: return G::soft;
    case Surface::water: return G::wet;
  }
  // Reached only by a value outside the enum, which then sounds like asphalt.
  return G::smooth;
}
}  // namespace

void EngineSound::follow_tyres(const CarController& c) {
  // Every wheel by itself: what it stands on and how fast it slides.
  std::array<engine::TyreSoundVoice::Wheel, CarController::wheel_count> wheels;
  for (int i = 0; i < CarController::wheel_count; ++i) {
    const CarController::Wheel& w = c.wheel(i);
    wheels[size_t(i)] = {w.slide_speed, ground_of(w.surface), w.grounded};
  }
  tyres_->set_volume(volume * effects_volume_);
  tyres_->set_wheels(std::fabs(c.speed()), wheels.data(), CarController::wheel_count);

  // Kept for the next contact, because by the time one is reported the collision may already have
  // changed the body's velocity.
  if (engine::RigidBody* body = c.body()) last_velocity_ = body->velocity();
}

void EngineSound::on_contact_stay(const engine::Contact& contact) {
  // The first touch of something is a hit as hard as the car was closing on it; a touch
  // that goes on (scraping along a wall) is not heard again until it has ended.
  if (!touching_) {
    const float closing = glm::dot(last_velocity_, -contact.normal);
    if (closing > kHitSpeed && tyres_) {
      // Strength grows over 15 m/s from the threshold: closing at 9.5 gives 0.5, 17 or more gives
      // 1, and 2.3 gives 0.02, raised to the 0.05 floor.
      tyres_->impact(std::clamp((closing - kHitSpeed) / 15.0f, 0.05f, 1.0f));
      ++impacts_;
    }
  }
  // Set after a soft touch too, so one that began below kHitSpeed is not a hit if it hardens
  // later.
  touching_ = true;
}

void EngineSound::on_contact_exit(const engine::Contact&) { touching_ = false; }

void EngineSound::late_update() {
  if (!voice_) return;
  const CarController* c = car();
  if (!c) return;
  voice_->set_volume(volume * effects_volume_);
  voice_->set_state(c->heard_engine_revs(), std::clamp(std::abs(c->inputs().throttle), 0.0f, 1.0f),
                    c->gear());
  voice_->step(engine().clock.delta_time());
  if (tyres_) follow_tyres(*c);
}

void EngineSound::on_destroy() {
  voice_.reset();
  tyres_.reset();
}

}  // namespace vehicle
