#pragma once
// A sound clip: interleaved 32-bit float PCM in -1..1 at a sample rate, mono or stereo.
// Clips are immutable once made and shared as std::shared_ptr<const AudioClip>; the audio
// system uploads each one to the device once and drops the copy when no one holds the clip.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::vector<float> samples, int sample_rate, int channels, std::string name = {});

  int sample_rate() const { return sample_rate_; }
  int channels() const { return channels_; }
  // Interleaved samples: frames() * channels() values.
  const std::vector<float>& samples() const { return samples_; }
  size_t frames() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  // Length in seconds.
  float length() const;
  const std::string& name() const { return name_; }
  bool empty() const { return samples_.empty(); }

 private:
  std::vector<float> samples_;
  int sample_rate_ = 44100;
  int channels_ = 1;
  std::string name_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Builds a shared clip (clamps the rate to >= 1 and the channel count to 1 or 2).
ClipPtr make_clip(std::vector<float> samples, int sample_rate, int channels, std::string name = {});

}  // namespace engine
