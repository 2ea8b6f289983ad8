#include "engine/audio/audio_voice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"

namespace engine {

namespace {
// OpenAL needs a positive pitch; its resampler handles up to a few octaves each way.
constexpr float kMinPitch = 1.0f / 64.0f;
constexpr float kMaxPitch = 16.0f;
}  // namespace

AudioVoice::AudioVoice(AudioSystem* system) : system_(system) {
  if (system_) {
    source_ = system_->new_source();
    system_->register_voice(this);
  }
}

AudioVoice::~AudioVoice() {
  if (system_) {
    system_->delete_source(source_);
    system_->unregister_voice(this);
  }
}

void AudioVoice::set_clip(ClipPtr clip) {
  stop();
  if (source_ && system_->make_current()) {
    alSourcei(source_, AL_BUFFER, 0);
    clip_bound_ = false;
  }
  clip_ = std::move(clip);
  if (source_ && clip_) {
    unsigned buffer = system_->buffer_for(clip_);
    if (buffer && system_->make_current()) {
      alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
      clip_bound_ = true;
    }
  }
}

void AudioVoice::set_loop(bool loop) {
  loop_ = loop;
  if (source_ && system_->make_current()) alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
}

void AudioVoice::set_gain(float gain) {
  gain_ = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  if (source_ && system_->make_current()) alSourcef(source_, AL_GAIN, gain_);
}

void AudioVoice::set_pitch(float pitch) {
  pitch_ = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
  if (source_ && system_->make_current()) alSourcef(source_, AL_PITCH, pitch_);
}

void AudioVoice::apply_params() {
  if (!source_ || !system_->make_current()) return;
  alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  alSourcef(source_, AL_GAIN, gain_);
  alSourcef(source_, AL_PITCH, pitch_);
}

void AudioVoice::play() {
  if (!clip_ || clip_->empty()) return;
  if (source_) {
    if (!clip_bound_ || !system_->make_current()) return;
    apply_params();
    // Continues a paused source; restarts a playing or stopped one.
    alSourcePlay(source_);
    return;
  }
  // Playing: start again. Paused: go on. Stopped: from the start, or from set_time.
  if (state_ == State::playing) position_ = 0.0;
  state_ = State::playing;
}

void AudioVoice::pause() {
  if (source_) {
    if (system_->make_current() && state() == State::playing) alSourcePause(source_);
    return;
  }
  if (state_ == State::playing) state_ = State::paused;
}

void AudioVoice::stop() {
  if (source_) {
    if (system_->make_current()) alSourceStop(source_);
    return;
  }
  state_ = State::stopped;
  position_ = 0.0;
}

AudioVoice::State AudioVoice::state() const {
  if (!source_) return state_;
  if (!system_->make_current()) return State::stopped;
  ALint s = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &s);
  if (s == AL_PLAYING) return State::playing;
  if (s == AL_PAUSED) return State::paused;
  return State::stopped;
}

float AudioVoice::time() const {
  if (!source_) return static_cast<float>(position_);
  if (!system_->make_current()) return 0.0f;
  ALfloat t = 0.0f;
  alGetSourcef(source_, AL_SEC_OFFSET, &t);
  return t;
}

void AudioVoice::set_time(float seconds) {
  float len = clip_ ? clip_->length() : 0.0f;
  seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, len) : 0.0f;
  if (source_) {
    if (system_->make_current()) alSourcef(source_, AL_SEC_OFFSET, seconds);
    return;
  }
  position_ = seconds;
}

void AudioVoice::advance(double seconds) {
  if (source_ || state_ != State::playing || !(seconds > 0.0)) return;
  double len = clip_ ? static_cast<double>(clip_->frames()) / clip_->sample_rate() : 0.0;
  if (len <= 0.0) {
    stop();
    return;
  }
  position_ += seconds * pitch_;
  if (position_ >= len) {
    if (loop_) {
      position_ = std::fmod(position_, len);
    } else {
      state_ = State::stopped;
      position_ = 0.0;
    }
  }
}

void AudioVoice::orphan() {
  if (!system_) return;
  state_ = state();
  position_ = state_ == State::stopped ? 0.0 : time();
  system_->delete_source(source_);
  source_ = 0;
  clip_bound_ = false;
  system_ = nullptr;
}

}  // namespace engine
