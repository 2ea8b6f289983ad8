/*
 * Turns float sound into 16-bit PCM and serves it back, or pulls it from a stream opened on
 * demand. An eager clip converts in its constructor; a lazy one stores a maker that pcm() runs
 * through make_pcm() under the mutex; a streamed one stores an opener and keeps no samples.
 * render() hides the difference, and samples() is render() over the clip's own length.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioStream::seek(int64_t frame) {
  if (frame < position_) return;  // a plain stream cannot go back; subclasses that can, do
  // Room for 2048 stereo frames a pass: going from 0 to 5000 renders 2048, 2048, then 904. The
  // loop ends only because render() moves position_ forward.
  std::vector<float> drop(4096 * 2);
  while (position_ < frame) render(drop.data(), static_cast<size_t>(std::min<int64_t>(frame - position_, 2048)));
}

int16_t to_pcm16(float v) {
  // NaN would pass through the clamp and has no defined rounding, so it becomes silence, as do
  // infinities.
  if (!std::isfinite(v)) return 0;
  // 0.5 gives 16383.5, rounded to 16384; -1 gives -32767, so from_pcm16 never leaves -1..1.
  return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

namespace {
std::vector<int16_t> to_pcm(const std::vector<float>& samples, size_t count) {
  std::vector<int16_t> out(count, 0);
  size_t n = std::min(count, samples.size());
  for (size_t i = 0; i < n; ++i) out[i] = to_pcm16(samples[i]);
  return out;
}
}  // namespace

AudioClip::AudioClip(std::vector<float> samples, int sample_rate, int channels, std::string name)
    : sample_rate_(std::max(1, sample_rate)), channels_(std::clamp(channels, 1, 2)), name_(std::move(name)) {
  // A trailing partial frame cannot be played: drop it so frames() is exact.
  frames_ = samples.size() / channels_;
  pcm_ = to_pcm(samples, frames_ * channels_);
  made_ = true;
}

AudioClip::AudioClip(size_t frames, int sample_rate, int channels, std::string name, PcmMaker make)
    : frames_(frames),
      sample_rate_(std::max(1, sample_rate)),
      channels_(std::clamp(channels, 1, 2)),
      name_(std::move(name)),
      make_(std::move(make)) {}

AudioClip::AudioClip(size_t frames, int sample_rate, int channels, std::string name, StreamOpener open)
    : frames_(frames),
      sample_rate_(std::max(1, sample_rate)),
      channels_(std::clamp(channels, 1, 2)),
      name_(std::move(name)),
      open_(std::move(open)) {}

float AudioClip::length() const {
  return static_cast<float>(static_cast<double>(frames_) / sample_rate_);
}

std::unique_ptr<AudioStream> AudioClip::open_stream() const { return open_ ? open_() : nullptr; }

void AudioClip::make_pcm() const {
  // Held while the maker runs, so a second thread waits for the finished samples; a maker must not
  // call pcm() on its own clip.
  std::lock_guard lock(mutex_);
  if (made_) return;
  if (make_) pcm_ = to_pcm(make_(), frames_ * channels_);
  made_ = true;
}

const std::vector<int16_t>& AudioClip::pcm() const {
  if (!open_) make_pcm();
  return pcm_;
}

bool AudioClip::made() const {
  if (open_) return false;
  std::lock_guard lock(mutex_);
  return made_;
}

std::vector<float> AudioClip::samples() const { return render(frames_); }

std::vector<float> AudioClip::render(size_t frames) const {
  std::vector<float> out(frames * channels_, 0.0f);
  if (open_) {
    auto stream = open_stream();
    const size_t block = 4096;
    for (size_t at = 0; stream && at < frames; at += block)
      stream->render(out.data() + at * channels_, std::min(block, frames - at));
    return out;
  }
  const auto& p = pcm();
  // Guards the modulo below against a zero size.
  if (p.empty()) return out;
  // The PCM holds whole frames, so wrapping keeps left and right in step.
  for (size_t i = 0; i < out.size(); ++i) out[i] = from_pcm16(p[i % p.size()]);
  return out;
}

ClipPtr make_clip(std::vector<float> samples, int sample_rate, int channels, std::string name) {
  return std::make_shared<const AudioClip>(std::move(samples), sample_rate, channels, std::move(name));
}

ClipPtr make_lazy_clip(size_t frames, int sample_rate, int channels, std::string name, AudioClip::PcmMaker make) {
  return std::make_shared<const AudioClip>(frames, sample_rate, channels, std::move(name), std::move(make));
}

ClipPtr make_stream_clip(size_t frames, int sample_rate, int channels, std::string name,
                         AudioClip::StreamOpener open) {
  return std::make_shared<const AudioClip>(frames, sample_rate, channels, std::move(name), std::move(open));
}

}  // namespace engine
