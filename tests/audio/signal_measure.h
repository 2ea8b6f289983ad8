#pragma once
// Measurements on rendered sound, shared by the audio tests: level, pitch and brightness.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace audio_test {

// One channel of interleaved samples, optionally a window [from, to) in frames.
inline std::vector<float> channel(const std::vector<float>& interleaved, int channels, int which,
                                  size_t from = 0, size_t to = static_cast<size_t>(-1)) {
  std::vector<float> out;
  size_t frames = interleaved.size() / channels;
  to = std::min(to, frames);
  for (size_t i = from; i < to; ++i) out.push_back(interleaved[i * channels + which]);
  return out;
}

inline double rms(const std::vector<float>& s) {
  if (s.empty()) return 0.0;
  double sum = 0.0;
  for (float v : s) sum += double(v) * v;
  return std::sqrt(sum / s.size());
}

inline double peak(const std::vector<float>& s) {
  double p = 0.0;
  for (float v : s) p = std::max(p, double(std::fabs(v)));
  return p;
}

// Sign changes per second.
inline double zero_crossing_rate(const std::vector<float>& s, int rate) {
  if (s.size() < 2) return 0.0;
  size_t n = 0;
  for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
  return n * double(rate) / s.size();
}

// Fundamental frequency by normalized autocorrelation, searched between lo and hi Hz: the
// first lag whose correlation comes within 10% of the best one (so the true period wins
// over its multiples).
inline double fundamental_hz(const std::vector<float>& s, int rate, double lo, double hi) {
  const size_t min_lag = static_cast<size_t>(rate / hi);
  const size_t max_lag = static_cast<size_t>(rate / lo);
  if (s.size() < max_lag * 2) return 0.0;
  const size_t n = s.size() - max_lag;
  std::vector<double> corr(max_lag + 1, 0.0);
  double best = 0.0;
  for (size_t lag = min_lag; lag <= max_lag; ++lag) {
    double num = 0.0, e1 = 0.0, e2 = 0.0;
    for (size_t i = 0; i < n; ++i) {
      num += double(s[i]) * s[i + lag];
      e1 += double(s[i]) * s[i];
      e2 += double(s[i + lag]) * s[i + lag];
    }
    corr[lag] = (e1 > 0 && e2 > 0) ? num / std::sqrt(e1 * e2) : 0.0;
    best = std::max(best, corr[lag]);
  }
  for (size_t lag = min_lag + 1; lag < max_lag; ++lag)
    if (corr[lag] >= best * 0.9 && corr[lag] >= corr[lag - 1] && corr[lag] >= corr[lag + 1])
      return double(rate) / lag;
  return 0.0;
}

// Magnitude-weighted mean frequency of a plain DFT over `n` samples (n small: O(n * bins)).
inline double spectral_centroid(const std::vector<float>& s, int rate, size_t n = 2048) {
  n = std::min(n, s.size());
  if (n < 16) return 0.0;
  double weighted = 0.0, total = 0.0;
  const double pi = 3.14159265358979323846;
  for (size_t k = 1; k < n / 2; ++k) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n; ++i) {
      double w = 0.5 - 0.5 * std::cos(2.0 * pi * i / (n - 1));  // Hann window
      re += w * s[i] * std::cos(2.0 * pi * k * i / n);
      im -= w * s[i] * std::sin(2.0 * pi * k * i / n);
    }
    double mag = std::sqrt(re * re + im * im);
    weighted += mag * (double(k) * rate / n);
    total += mag;
  }
  return total > 0.0 ? weighted / total : 0.0;
}

// Power per frequency bin (rate / n Hz wide) of Hann-windowed `n`-sample frames, averaged
// over up to `frames` frames spread over the signal (a plain DFT: keep n small).
inline std::vector<double> power_spectrum(const std::vector<float>& s, size_t n = 2048, int frames = 8) {
  std::vector<double> power(n / 2, 0.0);
  if (s.size() < n) return power;
  const double pi = 3.14159265358979323846;
  std::vector<double> cosine(n), sine(n), window(n);
  for (size_t i = 0; i < n; ++i) {
    cosine[i] = std::cos(2.0 * pi * i / n);
    sine[i] = std::sin(2.0 * pi * i / n);
    window[i] = 0.5 - 0.5 * std::cos(2.0 * pi * i / (n - 1));
  }
  const size_t hop = frames > 1 ? (s.size() - n) / static_cast<size_t>(frames - 1) : 0;
  for (int f = 0; f < frames; ++f) {
    const size_t at = static_cast<size_t>(f) * hop;
    for (size_t k = 1; k < n / 2; ++k) {
      double re = 0.0, im = 0.0;
      for (size_t i = 0, j = 0; i < n; ++i, j = (j + k) % n) {
        const double x = window[i] * s[at + i];
        re += x * cosine[j];
        im -= x * sine[j];
      }
      power[k] += (re * re + im * im) / frames;
    }
  }
  return power;
}

// The share of the power between lo and hi Hz.
inline double band_share(const std::vector<double>& power, int rate, double lo, double hi) {
  const double bin = static_cast<double>(rate) / (2.0 * power.size());
  double in = 0.0, all = 0.0;
  for (size_t k = 1; k < power.size(); ++k) {
    all += power[k];
    if (k * bin >= lo && k * bin < hi) in += power[k];
  }
  return all > 0.0 ? in / all : 0.0;
}

// The largest share of the power any `width` Hz wide stretch holds: near 1 for a pure
// tone, small for a band of noise.
inline double narrowest_share(const std::vector<double>& power, int rate, double width) {
  const double bin = static_cast<double>(rate) / (2.0 * power.size());
  const size_t w = std::max<size_t>(1, static_cast<size_t>(width / bin));
  double all = 0.0, best = 0.0, run = 0.0;
  for (size_t k = 1; k < power.size(); ++k) all += power[k];
  for (size_t k = 1; k < power.size(); ++k) {
    run += power[k];
    if (k > w) run -= power[k - w];
    best = std::max(best, run);
  }
  return all > 0.0 ? best / all : 0.0;
}

// How far the jump from the last sample to the first stands out among all neighbouring
// jumps: the seam's jump divided by the 99.9th percentile of the jumps inside the clip.
inline double seam_jump_ratio(const std::vector<float>& s) {
  if (s.size() < 1000) return 0.0;
  std::vector<float> jumps;
  jumps.reserve(s.size());
  for (size_t i = 1; i < s.size(); ++i) jumps.push_back(std::fabs(s[i] - s[i - 1]));
  std::nth_element(jumps.begin(), jumps.begin() + jumps.size() * 999 / 1000, jumps.end());
  double p999 = jumps[jumps.size() * 999 / 1000];
  double seam = std::fabs(s.front() - s.back());
  return p999 > 0.0 ? seam / p999 : 0.0;
}

}  // namespace audio_test
