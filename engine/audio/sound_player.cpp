/*
 * Keeps a lazily made voice in step with the public fields. Starting, seeking and querying push
 * changed fields first, so a value written just before such a call already counts. The late update
 * repeats this once a frame for changes made while the clip runs.
 */
#include "engine/audio/sound_player.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

AudioVoice& SoundPlayer::voice() const {
  if (!voice_) {
    voice_ = std::make_unique<AudioVoice>(engine().services.get<AudioSystem>());
  }
  return *voice_;
}

void SoundPlayer::sync() const {
  AudioVoice& v = voice();
  // Compare first, so that an unchanged field does not touch the running voice.
  if (v.clip() != clip) v.set_clip(clip);
  if (v.loop() != loop) v.set_loop(loop);
  if (v.gain() != volume) v.set_gain(volume);
  if (v.pitch() != pitch) v.set_pitch(pitch);
}

void SoundPlayer::play() {
  sync();
  voice().play();
}

void SoundPlayer::pause() { voice().pause(); }

void SoundPlayer::stop() { voice().stop(); }

bool SoundPlayer::is_playing() const {
  sync();
  return voice().is_playing();
}

bool SoundPlayer::is_paused() const {
  sync();
  return voice().state() == AudioVoice::State::paused;
}

float SoundPlayer::time() const {
  sync();
  return voice().time();
}

void SoundPlayer::set_time(float seconds) {
  sync();
  voice().set_time(seconds);
}

void SoundPlayer::on_start() {
  if (play_on_awake && !is_playing() && !is_paused()) play();
}

void SoundPlayer::late_update() {
  // This also creates voice_ if needed, which the direct uses below rely on.
  sync();
  // Without an audio system nobody else moves the voice on: follow game time here.
  if (!voice_->attached()) voice_->advance(engine().clock.delta_time());
}

void SoundPlayer::on_destroy() {
  // Test voice_ itself: voice() would create one just to stop it.
  if (voice_) voice_->stop();
}

}  // namespace engine
