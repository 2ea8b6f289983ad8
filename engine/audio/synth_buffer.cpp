/*
 * Sums sounds into two equally long channels, levels the result and hands it over as a clip. Frame
 * counts are read from the left channel alone, so both must keep the same length. Mixing either
 * grows the buffer or folds the excess back to the start. Levelling works on the finished sum,
 * because it measures the loudness of the whole buffer.
 */
#include "engine/audio/synth_buffer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth_core.h"

namespace engine::synth {

void StereoBuffer::mix(const StereoBuffer& src, float gain, size_t at, bool wrap) {
  size_t n = src.frames();
  if (n == 0) return;
  // With 100 frames, 50 more added at 80 grow the buffer to 130; with wrap the last 30 land on
  // frames 0 to 29 instead.
  if (!wrap && at + n > frames()) resize(at + n);
  size_t len = frames();
  if (len == 0) return;
  for (size_t i = 0; i < n; ++i) {
    size_t k = (at + i) % len;
    left[k] += src.left[i] * gain;
    right[k] += src.right[i] * gain;
  }
}

void StereoBuffer::mix_mono(const std::vector<float>& mono, size_t at, float gain, float pan,
                            bool wrap) {
  size_t n = mono.size();
  if (n == 0) return;
  if (!wrap && at + n > frames()) resize(at + n);
  size_t len = frames();
  if (len == 0) return;
  // Pan becomes an angle from 0 to pi/2, and cos² + sin² = 1 keeps the power equal. Pan 0.5 gives
  // about 0.54 x gain left and 1.31 x gain right.
  double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * pi / 4.0;
  float gl = static_cast<float>(std::cos(angle)) * gain * 1.41421356f;
  float gr = static_cast<float>(std::sin(angle)) * gain * 1.41421356f;
  // Panned to the centre both sides get `gain`; hard left the left side gets 1.41 x gain.
  size_t k = at % len;
  for (size_t i = 0; i < n; ++i) {
    left[k] += mono[i] * gl;
    right[k] += mono[i] * gr;
    if (++k == len) k = 0;
  }
}

void StereoBuffer::scale(float gain) {
  for (auto& s : left) s *= gain;
  for (auto& s : right) s *= gain;
}

float StereoBuffer::peak() const {
  float p = 0.0f;
  for (float s : left) p = std::max(p, std::fabs(s));
  for (float s : right) p = std::max(p, std::fabs(s));
  return p;
}

float StereoBuffer::rms() const {
  if (frames() == 0) return 0.0f;
  double sum = 0.0;
  for (float s : left) sum += double(s) * s;
  for (float s : right) sum += double(s) * s;
  return static_cast<float>(std::sqrt(sum / (2.0 * frames())));
}

void StereoBuffer::master(float target_rms, float ceiling, bool loop) {
  // No DC: a constant offset costs headroom and thumps when the clip starts and stops.
  for (auto* ch : {&left, &right}) {
    if (ch->empty()) continue;
    // Subtracting the mean moves all samples alike and leaves the loop seam as it was; a filter
    // starting from zero would treat the start differently from the end.
    if (loop) {
      double mean = 0.0;
      for (float v : *ch) mean += v;
      mean /= static_cast<double>(ch->size());
      for (auto& v : *ch) v -= static_cast<float>(mean);
    } else {
      // y[n] = x[n] - x[n-1] + R y[n-1], corner near 10 Hz.
      const float r = 1.0f - static_cast<float>(two_pi * 10.0 / rate);
      float x1 = 0.0f, y1 = 0.0f;
      for (auto& v : *ch) {
        float y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
      }
    }
  }
  // Measured after the DC is gone, since an offset would count as loudness. Silence has no RMS to
  // divide by and stays silent.
  float r = rms();
  if (r > 0.0f) scale(target_rms / r);
  // Soft knee: untouched below knee, tanh-shaped above, never past the ceiling.
  const float knee = ceiling * 0.7f;
  const float room = ceiling - knee;
  auto shape = [&](float& s) {
    float a = std::fabs(s);
    if (a <= knee) return;
    float over = (a - knee) / room;
    // With ceiling 0.95 the knee is 0.665 and the room 0.285, so a sample of 0.95 becomes 0.665 +
    // 0.285 x tanh(1), about 0.88.
    s = std::copysign(knee + room * std::tanh(over), s);
  };
  for (auto& s : left) shape(s);
  for (auto& s : right) shape(s);
}

void StereoBuffer::trim_tail(float threshold) {
  // Both channels must be quiet for a frame to go.
  size_t end = frames();
  while (end > 0 && std::fabs(left[end - 1]) < threshold && std::fabs(right[end - 1]) < threshold) --end;
  // Keep a few milliseconds past the last audible sample for the fade-out to work on.
  resize(std::min(frames(), end + static_cast<size_t>(0.01 * rate)));
}

void StereoBuffer::fade_edges(double in_seconds, double out_seconds) {
  size_t n = frames();
  auto fin = std::min(n, static_cast<size_t>(in_seconds * rate));
  auto fout = std::min(n, static_cast<size_t>(out_seconds * rate));
  for (size_t i = 0; i < fin; ++i) {
    float g = static_cast<float>(i) / fin;
    left[i] *= g;
    right[i] *= g;
  }
  // Counts inwards from the last frame, which gets gain 0; with fout = 4 the next ones get 0.25,
  // 0.5 and 0.75.
  for (size_t i = 0; i < fout; ++i) {
    float g = static_cast<float>(i) / fout;
    left[n - 1 - i] *= g;
    right[n - 1 - i] *= g;
  }
}

ClipPtr StereoBuffer::to_clip(std::string name) const {
  std::vector<float> pcm(frames() * 2);
  for (size_t i = 0; i < frames(); ++i) {
    pcm[2 * i] = left[i];
    pcm[2 * i + 1] = right[i];
  }
  return make_clip(std::move(pcm), rate, 2, std::move(name));
}

ClipPtr StereoBuffer::to_mono_clip(std::string name) const {
  std::vector<float> pcm(frames());
  // The average, not the sum, so two equal channels keep their level.
  for (size_t i = 0; i < frames(); ++i) pcm[i] = 0.5f * (left[i] + right[i]);
  return make_clip(std::move(pcm), rate, 1, std::move(name));
}

}  // namespace engine::synth
