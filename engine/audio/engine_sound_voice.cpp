#include "engine/audio/engine_sound_voice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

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

namespace {
// One loop per make, engine speed and brightness; scenes are built on the loader's
// thread too, so the shelf is locked.
ClipPtr motor_loop(const synth::MotorCharacter& m, int cycle_hz, float brightness, const char* name) {
  static std::mutex mutex;
  static std::map<std::string, ClipPtr> shelf;
  std::string key;
  for (float v : {static_cast<float>(cycle_hz), brightness, m.far_bank, m.exhaust_hz, m.ring, m.rasp, m.knock,
                  m.roughness}) {  // (the turbocharger is a voice of its own, not in the loops)
    key += std::to_string(v);
    key += '/';
  }
  key += std::to_string(m.seed);
  key += '/';
  for (int c : m.firing_order) {
    key += std::to_string(c);
    key += ',';
  }
  key += '|';
  for (int c : m.near_bank) {
    key += std::to_string(c);
    key += ',';
  }
  std::lock_guard lock(mutex);
  ClipPtr& clip = shelf[key];
  if (!clip) clip = synth::make_motor_loop(m, cycle_hz, brightness, kLoopRate, name);
  return clip;
}
}  // namespace

ClipPtr EngineSoundVoice::low_loop(const synth::MotorCharacter& character) {
  return motor_loop(character, low_cycle_hz, 0.2f, "engine low");
}

ClipPtr EngineSoundVoice::high_loop(const synth::MotorCharacter& character) {
  return motor_loop(character, high_cycle_hz, 1.0f, "engine high");
}

ClipPtr EngineSoundVoice::intake_loop() {
  static const ClipPtr clip = synth::make_noise_loop(1.0, kLoopRate, 250.0, 2500.0, 31, "engine intake");
  return clip;
}

ClipPtr EngineSoundVoice::overrun_loop() {
  static const ClipPtr clip = synth::make_pop_loop(2.0, kLoopRate, 14.0, 900.0, 37, "engine overrun");
  return clip;
}

ClipPtr EngineSoundVoice::shift_clunk() {
  static const ClipPtr clip = synth::make_knock(0.12, kLoopRate, 90.0, 0.5f, 41, "gear clunk");
  return clip;
}

ClipPtr EngineSoundVoice::turbo_whistle() {
  static const ClipPtr clip = synth::make_whistle_loop(2600, kLoopRate, 43, "turbo whistle");
  return clip;
}

ClipPtr EngineSoundVoice::turbo_blowoff() {
  static const ClipPtr clip = synth::make_hiss(0.5, kLoopRate, 1500.0, 9000.0, 47, "turbo blow-off");
  return clip;
}

namespace {
// A gear change: the firing dips for this long, deepest at its start.
constexpr float kShiftSeconds = 0.16f;
// The overrun dies away over about this long after the throttle is lifted.
constexpr float kOverrunSeconds = 1.4f;
// The turbocharger takes about this long to spool up under full load, and lets go faster.
constexpr float kSpoolUpSeconds = 0.8f;
constexpr float kSpoolDownSeconds = 0.35f;
}  // namespace

EngineSoundVoice::EngineSoundVoice(Engine& engine)
    : EngineSoundVoice(engine.services.get<AudioSystem>()) {}

EngineSoundVoice::EngineSoundVoice(AudioSystem* system) : EngineSoundVoice(system, Settings{}) {}

EngineSoundVoice::EngineSoundVoice(AudioSystem* system, const Settings& settings)
    : settings_(settings),
      low_(std::make_unique<AudioVoice>(system)),
      high_(std::make_unique<AudioVoice>(system)),
      intake_(std::make_unique<AudioVoice>(system)),
      overrun_(std::make_unique<AudioVoice>(system)),
      clunk_(std::make_unique<AudioVoice>(system)),
      whistle_(std::make_unique<AudioVoice>(system)),
      blowoff_(std::make_unique<AudioVoice>(system)) {
  if (settings_.character.firing_order.empty()) settings_.character = synth::MotorCharacter{};
  if (!(settings_.redline_rpm > settings_.idle_rpm)) settings_.redline_rpm = settings_.idle_rpm + 1000.0f;
  low_->set_clip(low_loop(settings_.character));
  high_->set_clip(high_loop(settings_.character));
  intake_->set_clip(intake_loop());
  overrun_->set_clip(overrun_loop());
  clunk_->set_clip(shift_clunk());
  if (settings_.character.turbo > 0.0f) {
    whistle_->set_clip(turbo_whistle());
    blowoff_->set_clip(turbo_blowoff());
  }
  for (AudioVoice* v : {low_.get(), high_.get(), intake_.get(), overrun_.get(), whistle_.get()}) v->set_loop(true);
  apply();
}

EngineSoundVoice::~EngineSoundVoice() = default;

void EngineSoundVoice::set_state(float revolutions, float throttle, int gear) {
  revolutions_ = std::isfinite(revolutions) ? std::clamp(revolutions, 0.0f, 1.0f) : 0.0f;
  throttle_ = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
  // A change between two forward gears is a shift the driver hears; into or out of
  // neutral or reverse it is not.
  if (gear != gear_ && gear > 0 && gear_ > 0 && enabled_) {
    shift_left_ = kShiftSeconds;
    clunk_->set_gain(settings_.volume * 0.5f);
    clunk_->play();
  }
  gear_ = gear;
  // Lifting off at speed starts the overrun, and a spooled-up turbocharger's valve lets go.
  const bool lifted = throttle_ < 0.1f && last_throttle_ >= 0.3f;
  if (lifted && revolutions_ > 0.35f) overrun_level_ = 1.0f;
  if (lifted && spool_ > 0.45f && settings_.character.turbo > 0.0f && enabled_) {
    blowoff_->set_gain(settings_.volume * settings_.character.turbo * 0.55f * spool_);
    blowoff_->play();
  }
  if (throttle_ >= 0.3f) overrun_level_ = 0.0f;
  last_throttle_ = throttle_;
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

float EngineSoundVoice::rpm() const {
  return settings_.idle_rpm + (settings_.redline_rpm - settings_.idle_rpm) * revolutions_;
}

float EngineSoundVoice::whistle_pitch() const { return 0.45f + 0.75f * spool_; }

float EngineSoundVoice::firing_hz() const { return settings_.character.firing_hz(rpm()); }

void EngineSoundVoice::step(double seconds) {
  if (!(seconds > 0.0)) return;
  shift_left_ = std::max(0.0f, shift_left_ - static_cast<float>(seconds));
  overrun_level_ = std::max(0.0f, overrun_level_ - static_cast<float>(seconds) / kOverrunSeconds);
  // Boost builds with load high in the revolutions, and falls away when the throttle shuts.
  const float boost = gear_ != 0 ? throttle_ * smoothstep(0.2f, 0.75f, revolutions_) : 0.0f;
  const float rate = boost > spool_ ? 1.0f / kSpoolUpSeconds : 1.0f / kSpoolDownSeconds;
  spool_ += (boost - spool_) * std::min(1.0f, static_cast<float>(seconds) * rate);
  apply();
}

void EngineSoundVoice::apply() {
  if (!enabled_) {
    for (AudioVoice* v : {low_.get(), high_.get(), intake_.get(), overrun_.get(), clunk_.get(), whistle_.get(),
                          blowoff_.get()})
      v->stop();
    low_gain_ = high_gain_ = intake_gain_ = overrun_gain_ = whistle_gain_ = 0.0f;
    shift_left_ = 0.0f;
    overrun_level_ = 0.0f;
    spool_ = 0.0f;
    return;
  }
  // Load: how hard the engine works. Throttle counts most; higher gears pull harder at the
  // same revolutions, neutral revs freely, reverse whines a little thinner.
  float gear_load = gear_ > 0 ? 0.75f + 0.06f * std::min(gear_, 5) : (gear_ == 0 ? 0.5f : 0.8f);
  float load = throttle_ * gear_load;
  float bright = std::clamp(smoothstep(0.15f, 0.85f, revolutions_) * 0.8f + load * 0.35f, 0.0f, 1.0f);
  float body = 0.55f + 0.45f * load;  // louder under load
  // A gear change cuts the firing for a moment, deepest at its start.
  const float cut = 1.0f - 0.75f * smoothstep(0.0f, kShiftSeconds, shift_left_);
  low_gain_ = settings_.volume * body * (1.0f - 0.65f * bright) * cut;
  high_gain_ = settings_.volume * body * bright * (gear_ < 0 ? 0.8f : 1.0f) * cut;
  // The intake roars with the throttle open, more so high up.
  intake_gain_ = settings_.volume * 0.35f * throttle_ * (0.25f + 0.75f * revolutions_) * cut;
  // The overrun crackles only with the throttle shut, fading as the revolutions fall.
  overrun_gain_ = settings_.volume * 0.45f * overrun_level_ * smoothstep(0.25f, 0.6f, revolutions_);
  intake_->set_pitch(0.8f + 0.6f * revolutions_);
  overrun_->set_pitch(0.9f + 0.3f * revolutions_);
  intake_->set_gain(intake_gain_);
  overrun_->set_gain(overrun_gain_);
  if (!intake_->is_playing()) intake_->play();
  if (!overrun_->is_playing()) overrun_->play();
  // The turbocharger's whistle is heard only with boost, rising in pitch as it spools.
  if (settings_.character.turbo > 0.0f) {
    whistle_gain_ = settings_.volume * settings_.character.turbo * 0.3f * spool_ * spool_;
    whistle_->set_pitch(whistle_pitch());
    whistle_->set_gain(whistle_gain_);
    if (!whistle_->is_playing()) whistle_->play();
  }

  // Engine cycles a second now, against the cycles each loop was made at.
  const float cycles = rpm() / 120.0f;
  low_->set_pitch(cycles / low_cycle_hz);
  high_->set_pitch(cycles / high_cycle_hz);
  low_->set_gain(low_gain_);
  high_->set_gain(high_gain_);
  if (!low_->is_playing()) low_->play();
  if (!high_->is_playing()) high_->play();
}

void EngineSoundVoice::advance(double seconds) {
  for (AudioVoice* v : {low_.get(), high_.get(), intake_.get(), overrun_.get(), clunk_.get(), whistle_.get(),
                        blowoff_.get()})
    v->advance(seconds);
}

}  // namespace engine
