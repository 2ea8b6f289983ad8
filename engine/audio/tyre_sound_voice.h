#pragma once
// What a car's tyres and body sound like: the roll of the tyres, louder with speed; a
// squeal when they slide on a firm road; the crunch of loose ground; the drumming of a
// kerb's ridges, quicker with speed; the hiss of water; and the thud of a hit. Each wheel
// sounds by itself, by what it does on what it stands on (the car knows that for every
// wheel): the one wheel that skids on the road squeals, the one beside it on the grass
// crunches, the two that roll cleanly only roll.
//
//   engine::TyreSoundVoice tyres(engine);
//   tyres.set_wheels(speed_ms, wheels, 4);                                        // every frame
//   tyres.set_state(speed_ms, slide_ms, engine::TyreSoundVoice::Ground::rough);  // or all alike
//   tyres.impact(0.7f);                                                          // a hit
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_voice.h"

namespace engine {

class Engine;
class AudioSystem;

class TyreSoundVoice {
 public:
  enum class Ground { smooth, ridged, rough, soft, wet };

  explicit TyreSoundVoice(Engine& engine);
  explicit TyreSoundVoice(AudioSystem* system);
  TyreSoundVoice(const TyreSoundVoice&) = delete;
  TyreSoundVoice& operator=(const TyreSoundVoice&) = delete;
  ~TyreSoundVoice();

  // One wheel: m/s its contact patch slides (0 rolling cleanly) and what it stands on; a
  // wheel off the ground makes no sound.
  struct Wheel {
    float slide = 0.0f;
    Ground ground = Ground::smooth;
    bool grounded = true;
  };
  // speed: m/s over the ground. Each sound is the wheels' own summed in power, so four
  // wheels doing the same sound as one did before and one of four sounds 6 dB under that.
  void set_wheels(float speed, const Wheel* wheels, int count);
  // Every wheel alike: slide m/s on `ground`.
  void set_state(float speed, float slide, Ground ground);
  // A hit, 0 (a touch) .. 1 (a crash).
  void impact(float strength);
  void set_volume(float volume);
  void set_enabled(bool enabled);
  bool enabled() const { return enabled_; }

  // What most of the wheels on the ground stand on.
  Ground ground() const { return ground_; }
  float roll_gain() const { return roll_gain_; }
  float squeal_gain() const { return squeal_gain_; }
  float rough_gain() const { return rough_gain_; }
  float kerb_gain() const { return kerb_gain_; }
  float splash_gain() const { return splash_gain_; }
  // Ridges a second the kerb drums at.
  float kerb_rate() const;

  void advance(double seconds);

 private:
  struct Gains {
    float roll = 0, squeal = 0, rough = 0, kerb = 0, splash = 0;
  };
  Gains wheel_gains(const Wheel& w) const;
  void apply();

  std::unique_ptr<AudioVoice> roll_, squeal_, rough_, kerb_, splash_, hit_;
  float volume_ = 0.5f;
  bool enabled_ = true;
  float speed_ = 0.0f, slide_ = 0.0f;  // slide: the fastest of the squealing wheels
  Ground ground_ = Ground::smooth;
  static constexpr int kMaxWheels = 8;
  Wheel wheels_[kMaxWheels] = {};
  int wheel_count_ = 1;
  float roll_gain_ = 0, squeal_gain_ = 0, rough_gain_ = 0, kerb_gain_ = 0, splash_gain_ = 0;
};

}  // namespace engine
