#pragma once
// What a car's tyres and body sound like: the roll of the tyres, louder with speed; a
// squeal when they slide on a firm road; the crunch of loose ground; the drumming of a
// kerb's ridges, quicker with speed; the hiss of water; and the thud of a hit. The kind of
// ground comes from whoever drives the voice (the car knows what each wheel stands on).
//
//   engine::TyreSoundVoice tyres(engine);
//   tyres.set_state(speed_ms, slide_ms, engine::TyreSoundVoice::Ground::rough);  // every frame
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

  // speed: m/s over the ground; slide: m/s the contact patches slide (0 rolling cleanly).
  void set_state(float speed, float slide, Ground ground);
  // A hit, 0 (a touch) .. 1 (a crash).
  void impact(float strength);
  void set_volume(float volume);
  void set_enabled(bool enabled);
  bool enabled() const { return enabled_; }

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
  void apply();

  std::unique_ptr<AudioVoice> roll_, squeal_, rough_, kerb_, splash_, hit_;
  float volume_ = 0.5f;
  bool enabled_ = true;
  float speed_ = 0.0f, slide_ = 0.0f;
  Ground ground_ = Ground::smooth;
  float roll_gain_ = 0, squeal_gain_ = 0, rough_gain_ = 0, kerb_gain_ = 0, splash_gain_ = 0;
};

}  // namespace engine
