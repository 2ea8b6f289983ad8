#pragma once
// One playing sound: a clip on a device source with loop, gain and pitch. A PCM clip sits
// whole in one device buffer; a streamed clip plays from a short ring the source loops
// round, written a block at a time behind where the source is playing, so the stream
// stays that far ahead and neither side asks for memory while it plays (where the device
// cannot be written while it plays, a short queue of small buffers instead). Without a device
// source (null mode, no audio system, or the device ran out of sources) the voice keeps
// the same state and position by itself, advanced by the audio system's frame step or,
// when there is no system, by whoever owns it: then nothing is rendered at all.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioSystem;

class AudioVoice {
 public:
  enum class State { stopped, playing, paused };

  // A streamed voice keeps this many blocks made ahead...
  static constexpr int stream_buffers = 3;
  // ... of this many frames each (64 ms at 32 kHz).
  static constexpr size_t stream_block = 2048;
  static constexpr size_t ring_frames = stream_buffers * stream_block;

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
  // True when the voice streams its clip to the device.
  bool streaming() const { return stream_ != nullptr; }
  // False when no audio system moves this voice on (none was there, or it went away).
  bool attached() const { return system_ != nullptr; }
  // Moves a voice without a device source on by `seconds` of playback (at its pitch).
  void advance(double seconds);
  // A streaming voice writes fresh blocks where its source has played, so it stays
  // ahead; called by the audio system before it mixes.
  void feed();
  // The audio system is going away: keep going as a self-tracked voice.
  void orphan();

 private:
  void apply_params();
  bool streamed_on_device() const { return source_ != 0 && clip_ && clip_->streamed(); }
  // Streaming on the device: open a stream at `frame`, queue its first blocks, play.
  void start_stream(int64_t frame);
  void end_stream();
  void unqueue_played();
  bool queue_block();
  double stream_time() const;
  // The ring: made for the clip's format when first needed, filled from `frame` on.
  bool ring_ready();
  void fill_ring();
  void write_ring(size_t frames);
  void feed_ring();
  int64_t ring_played() const;

  AudioSystem* system_;
  unsigned source_ = 0;
  ClipPtr clip_;
  bool clip_bound_ = false;
  bool loop_ = false;
  float gain_ = 1.0f;
  float pitch_ = 1.0f;
  // Self-tracked state (used when there is no device source, and for streamed voices).
  State state_ = State::stopped;
  double position_ = 0.0;

  // Streaming: the stream, and how far it and the played part have got.
  std::unique_ptr<AudioStream> stream_;
  int64_t made_frames_ = 0;    // frames written, counted from the clip's start
  int64_t played_frames_ = 0;  // frames the source has finished
  std::vector<float> scratch_;
  // The ring: its device buffer, where the device lets us write it, its format, the
  // frame the ring's start held when the source began, and the source's last offset.
  unsigned ring_ = 0;
  int16_t* ring_data_ = nullptr;
  int ring_rate_ = 0, ring_channels_ = 0;
  int64_t ring_origin_ = 0;
  int64_t ring_offset_ = 0;
  double ring_clock_ = 0.0;  // the output's clock at the last feed
  // The queue instead: its device buffers (free ones first) and the frames each queued
  // buffer holds.
  std::array<unsigned, stream_buffers> buffers_{};
  std::vector<unsigned> free_buffers_;
  std::vector<std::pair<unsigned, size_t>> queued_;
  std::vector<int16_t> scratch16_;
};

}  // namespace engine
