#pragma once
// A sound player on an object: one clip, looping or not, at a volume and pitch.
//
//   auto& p = object().add<engine::SoundPlayer>();
//   p.clip = click; p.volume = 0.5f;   // fields take effect at once (and on play)
//   p.play();                          // from the start; after pause() it continues
//
// With play_on_awake it starts by itself when it starts with its scene. It goes with its
// object. It works the same with a sound card, the loopback device, or no audio at all.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_voice.h"
#include "engine/core/component.h"

namespace engine {

class SoundPlayer : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool play_on_awake = false;
  float volume = 1;
  float pitch = 1;

  void play();
  void pause();
  void stop();
  bool is_playing() const;
  bool is_paused() const;
  // Seconds into the clip (0 when stopped).
  float time() const;
  void set_time(float seconds);

  void on_start() override;
  void late_update() override;
  void on_destroy() override;

 private:
  AudioVoice& voice() const;
  // Hands changed fields to the voice.
  void sync() const;

  mutable std::unique_ptr<AudioVoice> voice_;
};

}  // namespace engine
