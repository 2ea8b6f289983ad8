#include "engine/audio/engine_sound_voice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/synth_motor.h"
#include "engine/core/engine.h"

namespace engine {

namespace {

constexpr int kLoopRate = 32000;

float smoothstep(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

ClipPtr EngineSoundVoice::low_loop() {
  static const ClipPtr clip = [] {
    synth::MotorTone t;
    t.firing_hz = low_base_hz;
    t.harmonics = 10;
    t.rolloff = 1.6f;
    t.half_order = 0.45f;
    t.rasp = 0.12f;
    t.rasp_cutoff = 900.0f;
    t.wobble = 0.2f;
    t.seed = 11;
    return synth::make_motor_loop(t, kLoopRate, "engine low");
  }();
  return clip;
}

ClipPtr EngineSoundVoice::high_loop() {
  static const ClipPtr clip = [] {
    synth::MotorTone t;
    t.firing_hz = high_base_hz;
    t.harmonics = 24;
    t.rolloff = 0.9f;
    t.half_order = 0.2f;
    t.rasp = 0.35f;
    t.rasp_cutoff = 3200.0f;
    t.wobble = 0.08f;
    t.brightness = 1.3f;
    t.seed = 23;
    return synth::make_motor_loop(t, kLoopRate, "engine high");
  }();
  return clip;
}

EngineSoundVoice::EngineSoundVoice(Engine& engine)
    : EngineSoundVoice(engine.services.get<AudioSystem>()) {}

EngineSoundVoice::EngineSoundVoice(AudioSystem* system) : EngineSoundVoice(system, Settings{}) {}

EngineSoundVoice::EngineSoundVoice(AudioSystem* system, const Settings& settings)
    : settings_(settings),
      low_(std::make_unique<AudioVoice>(system)),
      high_(std::make_unique<AudioVoice>(system)) {
  low_->set_clip(low_loop());
  high_->set_clip(high_loop());
  low_->set_loop(true);
  high_->set_loop(true);
  apply();
}

EngineSoundVoice::~EngineSoundVoice() = default;

void EngineSoundVoice::set_state(float revolutions, float throttle, int gear) {
  revolutions_ = std::isfinite(revolutions) ? std::clamp(revolutions, 0.0f, 1.0f) : 0.0f;
  throttle_ = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
  gear_ = gear;
  apply();
}

void EngineSoundVoice::set_revolutions(float revolutions) { set_state(revolutions, throttle_, gear_); }
void EngineSoundVoice::set_throttle(float throttle) { set_state(revolutions_, throttle, gear_); }
void EngineSoundVoice::set_gear(int gear) { set_state(revolutions_, throttle_, gear); }

void EngineSoundVoice::set_volume(float volume) {
  settings_.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  apply();
}

void EngineSoundVoice::set_enabled(bool enabled) {
  enabled_ = enabled;
  apply();
}

bool EngineSoundVoice::is_playing() const { return low_->is_playing() || high_->is_playing(); }

float EngineSoundVoice::firing_hz() const {
  return settings_.idle_hz + (settings_.redline_hz - settings_.idle_hz) * revolutions_;
}

void EngineSoundVoice::apply() {
  if (!enabled_) {
    low_->stop();
    high_->stop();
    low_gain_ = high_gain_ = 0.0f;
    return;
  }
  // Load: how hard the engine works. Throttle counts most; higher gears pull harder at the
  // same revolutions, neutral revs freely, reverse whines a little thinner.
  float gear_load = gear_ > 0 ? 0.75f + 0.06f * std::min(gear_, 5) : (gear_ == 0 ? 0.5f : 0.8f);
  float load = throttle_ * gear_load;
  float bright = std::clamp(smoothstep(0.15f, 0.85f, revolutions_) * 0.8f + load * 0.35f, 0.0f, 1.0f);
  float body = 0.55f + 0.45f * load;  // louder under load
  low_gain_ = settings_.volume * body * (1.0f - 0.65f * bright);
  high_gain_ = settings_.volume * body * bright * (gear_ < 0 ? 0.8f : 1.0f);

  float hz = firing_hz();
  low_->set_pitch(hz / low_base_hz);
  high_->set_pitch(hz / high_base_hz);
  low_->set_gain(low_gain_);
  high_->set_gain(high_gain_);
  if (!low_->is_playing()) low_->play();
  if (!high_->is_playing()) high_->play();
}

void EngineSoundVoice::advance(double seconds) {
  low_->advance(seconds);
  high_->advance(seconds);
}

}  // namespace engine
