#pragma once
// A car engine's voice: two looping firing sounds of the engine's own make (its firing
// order, cylinders and exhaust: synth_motor.h), a dark one recorded low and at light load
// and a bright one higher up at full throttle, pitched with the revolutions over the
// engine's own range and crossfaded by revolutions, load and gear; the intake's roar that opens with the
// throttle; the crackle of the exhaust on the overrun when the throttle is lifted at high
// revolutions; and a gear change heard as a short cut of the firing with a clunk.
// Disabled it is silent and not playing.
//
//   engine::EngineSoundVoice voice(engine);   // uses the engine's audio service, if any
//   voice.set_state(revolutions01, throttle01, gear);   // every frame
//   voice.step(frame_seconds);                           // every frame: shift and overrun
//   voice.set_enabled(false);                            // pause menu, race over
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_voice.h"
#include "engine/audio/synth_motor.h"

namespace engine {

class Engine;
class AudioSystem;

class EngineSoundVoice {
 public:
  struct Settings {
    synth::MotorCharacter character{};  // the engine's make: an even-firing four by default
    float idle_rpm = 800.0f;            // revolutions 0
    float redline_rpm = 6500.0f;        // revolutions 1
    float volume = 0.6f;                // at full load about -20 dBFS RMS
  };

  explicit EngineSoundVoice(Engine& engine);
  explicit EngineSoundVoice(AudioSystem* system);
  EngineSoundVoice(AudioSystem* system, const Settings& settings);
  EngineSoundVoice(const EngineSoundVoice&) = delete;
  EngineSoundVoice& operator=(const EngineSoundVoice&) = delete;
  ~EngineSoundVoice();

  // revolutions 0 (idle) .. 1 (redline); throttle 0..1; gear < 0 reverse, 0 neutral.
  void set_state(float revolutions, float throttle, int gear);
  void set_revolutions(float revolutions);
  void set_throttle(float throttle);
  void set_gear(int gear);
  void set_volume(float volume);
  void set_enabled(bool enabled);
  bool enabled() const { return enabled_; }
  bool is_playing() const;

  float revolutions() const { return revolutions_; }
  int gear() const { return gear_; }
  // The engine speed now sounding, and its firing rate in Hz.
  float rpm() const;
  float firing_hz() const;
  const Settings& settings() const { return settings_; }
  float low_gain() const { return low_gain_; }
  float high_gain() const { return high_gain_; }

  // Moves the timed parts (a gear change's cut, the overrun after a lift) on by a frame.
  void step(double seconds);
  float intake_gain() const { return intake_gain_; }
  float overrun_gain() const { return overrun_gain_; }
  // The turbocharger: how far it has spooled up (0..1), its whistle's level and pitch, and
  // whether its valve has just let go.
  float spool() const { return spool_; }
  float whistle_gain() const { return whistle_gain_; }
  float whistle_pitch() const;
  bool blew_off() const { return blowoff_->is_playing(); }
  // Seconds left of the cut a gear change makes.
  float shift_left() const { return shift_left_; }

  // Moves self-tracked voices on when there is no audio system (tests, tools).
  void advance(double seconds);

  // The two firing loops of an engine (made once for each make, shared by every voice of
  // it), the low one at low_cycle_hz engine cycles a second, the high one at high_cycle_hz.
  static ClipPtr low_loop(const synth::MotorCharacter& character);
  static ClipPtr high_loop(const synth::MotorCharacter& character);
  static ClipPtr intake_loop();
  static ClipPtr overrun_loop();
  static ClipPtr shift_clunk();
  static ClipPtr turbo_whistle();
  static ClipPtr turbo_blowoff();
  static constexpr int low_cycle_hz = 10;   // 1200 rpm
  static constexpr int high_cycle_hz = 30;  // 3600 rpm

 private:
  void apply();

  Settings settings_;
  std::unique_ptr<AudioVoice> low_, high_, intake_, overrun_, clunk_, whistle_, blowoff_;
  float revolutions_ = 0.0f;
  float throttle_ = 0.0f;
  int gear_ = 0;
  bool enabled_ = true;
  float low_gain_ = 0.0f, high_gain_ = 0.0f, intake_gain_ = 0.0f, overrun_gain_ = 0.0f;
  float shift_left_ = 0.0f;
  float overrun_level_ = 0.0f;  // 0..1, how much of the overrun is sounding
  float last_throttle_ = 0.0f;
  float spool_ = 0.0f;  // the turbocharger's speed, 0 (still) .. 1 (full boost)
  float whistle_gain_ = 0.0f;
};

}  // namespace engine
