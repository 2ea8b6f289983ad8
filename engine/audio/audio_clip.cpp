#include "engine/audio/audio_clip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::vector<float> samples, int sample_rate, int channels, std::string name)
    : samples_(std::move(samples)),
      sample_rate_(std::max(1, sample_rate)),
      channels_(std::clamp(channels, 1, 2)),
      name_(std::move(name)) {
  // A trailing partial frame cannot be played: drop it so frames() is exact.
  samples_.resize(samples_.size() - samples_.size() % channels_);
}

float AudioClip::length() const {
  return static_cast<float>(static_cast<double>(frames()) / sample_rate_);
}

ClipPtr make_clip(std::vector<float> samples, int sample_rate, int channels, std::string name) {
  return std::make_shared<const AudioClip>(std::move(samples), sample_rate, channels,
                                           std::move(name));
}

}  // namespace engine
