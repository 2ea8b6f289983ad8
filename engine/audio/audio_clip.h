#pragma once
// A sound clip: a length, a sample rate and one or two channels, and where its samples
// come from. Three kinds, each costing only what is played:
//   - a PCM clip holds 16-bit samples, made when it is built;
//   - a lazy PCM clip knows its length at once and makes its samples the first time
//     anyone needs them (the device uploading it, a tool writing it), so a run nobody
//     listens to never makes them;
//   - a streamed clip is never whole in memory: each voice playing it opens its own
//     stream, which writes the sound block by block while it plays (songs).
// Clips are immutable once made and shared as std::shared_ptr<const AudioClip>; the audio
// system uploads a PCM clip to the device once and drops the copy when no one holds it.
//
//   auto click = engine::make_clip(samples, 44100, 1, "Click");
//   auto intro = engine::make_lazy_clip(frames, 32000, 2, "Intro", [] { return render(); });
//   auto song  = engine::make_stream_clip(loop_frames, 32000, 2, "Song1", [] { return open(); });
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The source of a streamed clip: it writes the next stretch of sound each time it is asked.
// A looping clip's stream runs on past the clip's length (a song repeats its arrangement
// with the tails of the last bars ringing into the first); a voice that does not loop stops
// asking at the length.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // Writes the next `frames` frames, interleaved (channels of the clip per frame).
  virtual void render(float* out, size_t frames) = 0;
  // Goes to `frame` (counted from the start). The default renders and drops up to there.
  virtual void seek(int64_t frame);
  int64_t position() const { return position_; }

 protected:
  // Streams keep this up to date: frames written since the start.
  int64_t position_ = 0;
};

class AudioClip {
 public:
  using PcmMaker = std::function<std::vector<float>()>;
  using StreamOpener = std::function<std::unique_ptr<AudioStream>()>;

  AudioClip() = default;
  // A PCM clip from interleaved floats in -1..1 (stored as 16-bit).
  AudioClip(std::vector<float> samples, int sample_rate, int channels, std::string name = {});
  // A lazy PCM clip of `frames` frames; `make` returns interleaved floats (padded or cut
  // to the length).
  AudioClip(size_t frames, int sample_rate, int channels, std::string name, PcmMaker make);
  // A streamed clip whose one pass (the loop) is `frames` frames long.
  AudioClip(size_t frames, int sample_rate, int channels, std::string name, StreamOpener open);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  int sample_rate() const { return sample_rate_; }
  int channels() const { return channels_; }
  size_t frames() const { return frames_; }
  // Length in seconds.
  float length() const;
  const std::string& name() const { return name_; }
  bool empty() const { return frames_ == 0; }

  bool streamed() const { return static_cast<bool>(open_); }
  // A fresh stream at the start (streamed clips; nullptr otherwise).
  std::unique_ptr<AudioStream> open_stream() const;
  // The 16-bit samples, interleaved (made on first call for a lazy clip; empty for a
  // streamed clip).
  const std::vector<int16_t>& pcm() const;
  // Whether the samples exist already (always for PCM clips, never for streamed ones).
  bool made() const;
  // Interleaved floats of the clip's length: the PCM, or a fresh stream's first pass.
  // For tools and measurements; the game never needs it.
  std::vector<float> samples() const;
  // `frames` frames of a fresh stream (or of the PCM, looped), for measuring past a loop.
  std::vector<float> render(size_t frames) const;

 private:
  void make_pcm() const;

  size_t frames_ = 0;
  int sample_rate_ = 44100;
  int channels_ = 1;
  std::string name_;
  PcmMaker make_;
  StreamOpener open_;
  mutable std::mutex mutex_;  // guards the making of a lazy clip's samples
  mutable bool made_ = false;
  mutable std::vector<int16_t> pcm_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Builds a shared clip (clamps the rate to >= 1 and the channel count to 1 or 2).
ClipPtr make_clip(std::vector<float> samples, int sample_rate, int channels, std::string name = {});
ClipPtr make_lazy_clip(size_t frames, int sample_rate, int channels, std::string name,
                       AudioClip::PcmMaker make);
ClipPtr make_stream_clip(size_t frames, int sample_rate, int channels, std::string name,
                         AudioClip::StreamOpener open);

// Float to 16-bit with clamping and rounding, and back.
int16_t to_pcm16(float v);
inline float from_pcm16(int16_t v) { return static_cast<float>(v) / 32767.0f; }

}  // namespace engine
