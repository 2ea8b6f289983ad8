#pragma once
// A stereo work buffer for building clips, with the few whole-buffer operations the
// recipes need: mixing, gain, loudness and turning the result into a clip.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

struct StereoBuffer {
  int rate = 32000;
  std::vector<float> left, right;

  StereoBuffer() = default;
  StereoBuffer(int sample_rate, size_t frames) : rate(sample_rate), left(frames), right(frames) {}

  size_t frames() const { return left.size(); }
  double seconds() const { return static_cast<double>(frames()) / rate; }
  void resize(size_t frames) {
    left.resize(frames);
    right.resize(frames);
  }
  // Adds `src` scaled by `gain` starting at frame `at`; with `wrap` what runs past the end
  // continues at the start (for loops), otherwise the buffer grows.
  void mix(const StereoBuffer& src, float gain = 1.0f, size_t at = 0, bool wrap = false);
  // Adds a mono signal panned by `pan` (-1 left .. +1 right, equal power).
  void mix_mono(const std::vector<float>& mono, size_t at, float gain, float pan, bool wrap);
  void scale(float gain);
  float peak() const;
  float rms() const;
  // Removes any DC offset, scales to the target RMS, then rounds off peaks above
  // `ceiling` smoothly. A loop loses its mean; a one-shot goes through a DC blocker, so
  // its silent start and end stay silent.
  void master(float target_rms, float ceiling = 0.95f, bool loop = true);
  // Cuts a one-shot's trailing stretch that stays below `threshold` (never used on loops).
  void trim_tail(float threshold = 0.001f);
  // Short fades at the ends of a one-shot clip (never used on loops).
  void fade_edges(double in_seconds, double out_seconds);

  ClipPtr to_clip(std::string name) const;
  ClipPtr to_mono_clip(std::string name) const;
};

}  // namespace engine::synth
