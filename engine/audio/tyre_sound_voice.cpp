/*
 * Turns what the wheels are doing into gains and pitches for five looping voices, with a sixth
 * voice for hits. The setters clean and store their input, then call apply(), which works
 * everything out again from the stored state, so they may come in any order. apply() asks
 * wheel_gains() for each wheel's share, combines the shares, and starts or pauses each loop as its
 * gain leaves or reaches zero. The clips are made on first use and shared by all instances.
 */
#include "engine/audio/tyre_sound_voice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/synth_motor.h"
#include "engine/core/engine.h"

namespace engine {

namespace {

constexpr int kRate = 32000;
// The kerb loop drums this many times a second at pitch 1; ridges stand this far apart.
constexpr int kThumpsPerSecond = 20;
constexpr float kRidgeSpacing = 0.6f;  // m

// Rises from 0 at a to 1 at b and stays flat outside; a and b must differ. ramp(0.5, 30, 15.25) is
// 0.5.
float ramp(float a, float b, float x) { return std::clamp((x - a) / (b - a), 0.0f, 1.0f); }

ClipPtr roll_loop() {
  // A function-local static is built once, on the first call, even if several threads arrive
  // together; the other clip functions here rely on the same rule.
  static const ClipPtr c = synth::make_noise_loop(1.5, kRate, 60.0, 900.0, 51, "tyre roll");
  return c;
}
ClipPtr squeal_loop() {
  static const ClipPtr c = synth::make_squeal_loop(2.0, kRate, 1100.0, 53, "tyre squeal");
  return c;
}
ClipPtr rough_loop() {
  static const ClipPtr c = synth::make_pop_loop(1.5, kRate, 90.0, 2200.0, 57, "loose ground");
  return c;
}
ClipPtr kerb_loop() {
  static const ClipPtr c = synth::make_thump_loop(kThumpsPerSecond, kRate, "kerb ridges");
  return c;
}
ClipPtr splash_loop() {
  static const ClipPtr c = synth::make_noise_loop(1.5, kRate, 700.0, 7000.0, 59, "water");
  return c;
}
ClipPtr hit_clip() {
  static const ClipPtr c = synth::make_impact(0.5, kRate, 290.0, 61, "impact");
  return c;
}

}  // namespace

TyreSoundVoice::TyreSoundVoice(Engine& engine) : TyreSoundVoice(engine.services.get<AudioSystem>()) {}

TyreSoundVoice::TyreSoundVoice(AudioSystem* system)
    : roll_(std::make_unique<AudioVoice>(system)),
      squeal_(std::make_unique<AudioVoice>(system)),
      rough_(std::make_unique<AudioVoice>(system)),
      kerb_(std::make_unique<AudioVoice>(system)),
      splash_(std::make_unique<AudioVoice>(system)),
      hit_(std::make_unique<AudioVoice>(system)) {
  roll_->set_clip(roll_loop());
  squeal_->set_clip(squeal_loop());
  rough_->set_clip(rough_loop());
  kerb_->set_clip(kerb_loop());
  splash_->set_clip(splash_loop());
  hit_->set_clip(hit_clip());
  // The hit voice is left out, as it is not one of the loops.
  for (AudioVoice* v : {roll_.get(), squeal_.get(), rough_.get(), kerb_.get(), splash_.get()}) v->set_loop(true);
}

TyreSoundVoice::~TyreSoundVoice() = default;

void TyreSoundVoice::set_state(float speed, float slide, Ground ground) {
  // One wheel can stand for them all, because apply() averages power over the wheel count: one
  // wheel at a given gain sounds the same as four at that gain.
  const Wheel all{slide, ground, true};
  set_wheels(speed, &all, 1);
}

void TyreSoundVoice::set_wheels(float speed, const Wheel* wheels, int count) {
  // Reversing counts by its magnitude, and a NaN or infinite speed counts as standing still.
  speed_ = std::isfinite(speed) ? std::max(0.0f, std::fabs(speed)) : 0.0f;
  // At least one wheel is kept, so apply() can divide by the count; wheels beyond kMaxWheels are
  // ignored.
  wheel_count_ = std::clamp(count, 1, kMaxWheels);
  // Indexed by the value of Ground, so its size must grow with that enum.
  int on[5] = {};  // wheels on each kind of ground
  for (int i = 0; i < wheel_count_; ++i) {
    // With a null array or a count below 1 the slot becomes a wheel in the air, which is silent.
    Wheel w = i < count && wheels ? wheels[i] : Wheel{0.0f, Ground::smooth, false};
    w.slide = std::isfinite(w.slide) ? std::max(0.0f, w.slide) : 0.0f;
    wheels_[i] = w;
    if (w.grounded) ++on[static_cast<int>(w.ground)];
  }
  // max_element returns the first of equals, so a tie goes to the ground listed earlier in the
  // enum: two wheels on smooth and two on rough give smooth, and so does a car with no wheel down.
  ground_ = static_cast<Ground>(std::max_element(std::begin(on), std::end(on)) - std::begin(on));
  apply();
}

// One wheel's share, as loud as the whole car would be if every wheel did the same.
TyreSoundVoice::Gains TyreSoundVoice::wheel_gains(const Wheel& w) const {
  Gains g;
  if (!w.grounded) return g;
  const float moving = ramp(0.5f, 30.0f, speed_);
  const bool firm = w.ground == Ground::smooth || w.ground == Ground::ridged;
  // The square root brings the roll in early: a quarter of the way up the ramp it already has half
  // its full gain.
  g.roll = volume_ * 0.35f * std::sqrt(moving) * (firm ? 1.0f : 0.6f);
  // Only a firm road squeals; loose ground crunches louder as the tyre slides over it.
  g.squeal = firm ? volume_ * 0.45f * ramp(1.0f, 6.0f, w.slide) : 0.0f;
  const bool loose = w.ground == Ground::rough || w.ground == Ground::soft;
  // At volume 0.5 on rough ground, sliding at 5 m/s and moving at 12 m/s or more, this is 0.5 *
  // (0.2 + 0.3) = 0.25; soft ground gives 0.15.
  g.rough = loose ? volume_ * (0.2f + 0.3f * ramp(0.5f, 5.0f, w.slide)) * ramp(0.3f, 12.0f, speed_) *
                        (w.ground == Ground::soft ? 0.6f : 1.0f)
                  : 0.0f;
  g.kerb = w.ground == Ground::ridged ? volume_ * 0.6f * ramp(0.5f, 6.0f, speed_) : 0.0f;
  g.splash = w.ground == Ground::wet ? volume_ * 0.5f * ramp(0.3f, 10.0f, speed_) : 0.0f;
  return g;
}

void TyreSoundVoice::impact(float strength) {
  if (!enabled_ || !std::isfinite(strength) || strength <= 0.0f) return;
  strength = std::min(strength, 1.0f);
  // Uses the volume at the moment of the hit; apply() does not change this gain later. Strength
  // 0.5 gives 0.65 of the volume and pitch 0.975.
  hit_->set_gain(volume_ * (0.3f + 0.7f * strength));
  hit_->set_pitch(1.1f - 0.25f * strength);  // harder hits sound deeper
  hit_->play();
}

void TyreSoundVoice::set_volume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  apply();
}

void TyreSoundVoice::set_enabled(bool enabled) {
  enabled_ = enabled;
  apply();
}

// At 12 m/s this is 20 ridges a second, the loop's own rate, so apply() plays it at pitch 1.
float TyreSoundVoice::kerb_rate() const { return speed_ / kRidgeSpacing; }

void TyreSoundVoice::apply() {
  AudioVoice* loops[] = {roll_.get(), squeal_.get(), rough_.get(), kerb_.get(), splash_.get()};
  // The wheels, speed and volume are still stored while disabled, so enabling again picks up from
  // the latest state.
  if (!enabled_) {
    for (AudioVoice* v : loops) v->stop();
    hit_->stop();
    roll_gain_ = squeal_gain_ = rough_gain_ = kerb_gain_ = splash_gain_ = 0.0f;
    return;
  }
  // Each sound is the wheels' shares summed in power.
  Gains sum;
  slide_ = 0.0f;
  for (int i = 0; i < wheel_count_; ++i) {
    const Gains g = wheel_gains(wheels_[i]);
    sum.roll += g.roll * g.roll;
    sum.squeal += g.squeal * g.squeal;
    sum.rough += g.rough * g.rough;
    sum.kerb += g.kerb * g.kerb;
    sum.splash += g.splash * g.splash;
    // Only squealing wheels count, so a wheel sliding on grass does not raise the pitch of another
    // one's squeal.
    if (g.squeal > 0.0f) slide_ = std::max(slide_, wheels_[i].slide);
  }
  // Wheels in the air add nothing but still count here. One wheel of four squealing at 0.4 gives
  // sqrt(0.16 / 4) = 0.2, half the gain.
  const float share = 1.0f / static_cast<float>(wheel_count_);
  roll_gain_ = std::sqrt(sum.roll * share);
  squeal_gain_ = std::sqrt(sum.squeal * share);
  rough_gain_ = std::sqrt(sum.rough * share);
  kerb_gain_ = std::sqrt(sum.kerb * share);
  splash_gain_ = std::sqrt(sum.splash * share);
  const float moving = ramp(0.5f, 30.0f, speed_);

  roll_->set_pitch(0.6f + 0.8f * moving);
  squeal_->set_pitch(0.9f + 0.02f * std::min(slide_, 10.0f));
  rough_->set_pitch(0.7f + 0.6f * moving);
  // The floor keeps the pitch above zero when the car stands still.
  kerb_->set_pitch(std::max(kerb_rate() / kThumpsPerSecond, 0.05f));
  splash_->set_pitch(0.8f + 0.4f * moving);
  // Must list the gains in the same order as loops, since the two are paired by index.
  const float gains[] = {roll_gain_, squeal_gain_, rough_gain_, kerb_gain_, splash_gain_};
  for (size_t i = 0; i < std::size(loops); ++i) {
    loops[i]->set_gain(gains[i]);
    // A silent loop is not kept playing: it costs nothing until it is heard.
    if (gains[i] > 0.0f && !loops[i]->is_playing()) loops[i]->play();
    if (gains[i] <= 0.0f && loops[i]->is_playing()) loops[i]->pause();
  }
}

void TyreSoundVoice::advance(double seconds) {
  for (AudioVoice* v : {roll_.get(), squeal_.get(), rough_.get(), kerb_.get(), splash_.get(), hit_.get()})
    v->advance(seconds);
}

}  // namespace engine
