#pragma once
// One playing sound: a clip on a device source with loop, gain and pitch. Without a device
// source (null mode, no audio system, or the device ran out of sources) the voice keeps
// the same state and position by itself, advanced by the audio system's frame step or,
// when there is no system, by whoever owns it.
#include "engine/audio/audio_clip.h"

namespace engine {

class AudioSystem;

class AudioVoice {
 public:
  enum class State { stopped, playing, paused };

  explicit AudioVoice(AudioSystem* system);
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;
  ~AudioVoice();

  // Changing the clip stops the voice.
  void set_clip(ClipPtr clip);
  const ClipPtr& clip() const { return clip_; }
  void set_loop(bool loop);
  bool loop() const { return loop_; }
  void set_gain(float gain);
  float gain() const { return gain_; }
  void set_pitch(float pitch);
  float pitch() const { return pitch_; }

  // Starts from the beginning; a paused voice continues where it paused.
  void play();
  void pause();
  void stop();
  State state() const;
  bool is_playing() const { return state() == State::playing; }
  // Seconds into the clip.
  float time() const;
  void set_time(float seconds);

  // True when the voice plays through a device source.
  bool on_device() const { return source_ != 0; }
  // False when no audio system moves this voice on (none was there, or it went away).
  bool attached() const { return system_ != nullptr; }
  // Moves a voice without a device source on by `seconds` of playback (at its pitch).
  void advance(double seconds);
  // The audio system is going away: keep going as a self-tracked voice.
  void orphan();

 private:
  void apply_params();

  AudioSystem* system_;
  unsigned source_ = 0;
  ClipPtr clip_;
  bool clip_bound_ = false;
  bool loop_ = false;
  float gain_ = 1.0f;
  float pitch_ = 1.0f;
  // Self-tracked state (used when there is no device source).
  State state_ = State::stopped;
  double position_ = 0.0;
};

}  // namespace engine
