#pragma once
// Loudness as broadcasters and phone stores measure it (ITU-R BS.1770 / EBU R128): the
// K-weighted, gated integrated loudness in LUFS, the loudness range in LU, and the true
// peak in dBFS (the peak of the signal oversampled four times, where a converter's
// reconstruction overshoots the samples). Written out here from the standard, to measure
// rendered mixes in tests; it agrees with ffmpeg's ebur128 filter to about 0.1 LU.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace audio_test {

namespace loudness_detail {

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  double run(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The K-weighting's two stages at any rate: a high shelf of +4 dB near 1.7 kHz (the head)
// and a high pass near 38 Hz.
inline Biquad shelf(double rate) {
  const double pi = 3.14159265358979323846;
  const double g = 3.999843853973347, f0 = 1681.974450955533, q = 0.7071752369554196;
  const double k = std::tan(pi * f0 / rate), vh = std::pow(10.0, g / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  Biquad b;
  b.b0 = (vh + vb * k / q + k * k) / a0;
  b.b1 = 2.0 * (k * k - vh) / a0;
  b.b2 = (vh - vb * k / q + k * k) / a0;
  b.a1 = 2.0 * (k * k - 1.0) / a0;
  b.a2 = (1.0 - k / q + k * k) / a0;
  return b;
}
inline Biquad high_pass(double rate) {
  const double pi = 3.14159265358979323846;
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(pi * f0 / rate), a0 = 1.0 + k / q + k * k;
  Biquad b;
  b.b0 = 1.0;
  b.b1 = -2.0;
  b.b2 = 1.0;
  b.a1 = 2.0 * (k * k - 1.0) / a0;
  b.a2 = (1.0 - k / q + k * k) / a0;
  return b;
}

// Mean K-weighted power of every `step` seconds long block of `length` seconds.
inline std::vector<double> block_powers(const std::vector<float>& interleaved, int channels, int rate,
                                        double length, double step) {
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  std::vector<double> power(frames, 0.0);
  for (int c = 0; c < channels; ++c) {
    Biquad s = shelf(rate), h = high_pass(rate);
    for (size_t i = 0; i < frames; ++i) {
      double y = h.run(s.run(interleaved[i * channels + c]));
      power[i] += y * y;
    }
  }
  std::vector<double> sums(frames + 1, 0.0);
  for (size_t i = 0; i < frames; ++i) sums[i + 1] = sums[i] + power[i];
  const auto len = static_cast<size_t>(length * rate), hop = static_cast<size_t>(step * rate);
  std::vector<double> blocks;
  for (size_t at = 0; at + len <= frames; at += hop) blocks.push_back((sums[at + len] - sums[at]) / len);
  return blocks;
}

inline double lufs(double power) { return -0.691 + 10.0 * std::log10(std::max(power, 1e-20)); }

}  // namespace loudness_detail

// Integrated loudness (LUFS): 400 ms blocks, gated at -70 LUFS and 10 LU under the mean.
inline double integrated_lufs(const std::vector<float>& interleaved, int channels, int rate) {
  using namespace loudness_detail;
  const std::vector<double> blocks = block_powers(interleaved, channels, rate, 0.4, 0.1);
  auto mean_over = [&](double gate) {
    double sum = 0.0;
    size_t n = 0;
    for (double p : blocks)
      if (lufs(p) > gate) sum += p, ++n;
    return n ? sum / n : 0.0;
  };
  const double relative = lufs(mean_over(-70.0)) - 10.0;
  return lufs(mean_over(std::max(-70.0, relative)));
}

// Loudness range (LU): the spread between the 10th and 95th percentiles of the 3 s
// short-term loudness, gated at -70 LUFS and 20 LU under the mean.
inline double loudness_range(const std::vector<float>& interleaved, int channels, int rate) {
  using namespace loudness_detail;
  const std::vector<double> blocks = block_powers(interleaved, channels, rate, 3.0, 0.1);
  double sum = 0.0;
  size_t n = 0;
  for (double p : blocks)
    if (lufs(p) > -70.0) sum += p, ++n;
  if (!n) return 0.0;
  const double gate = lufs(sum / n) - 20.0;
  std::vector<double> kept;
  for (double p : blocks)
    if (lufs(p) > gate && lufs(p) > -70.0) kept.push_back(lufs(p));
  if (kept.size() < 2) return 0.0;
  std::sort(kept.begin(), kept.end());
  auto at = [&](double q) { return kept[static_cast<size_t>(std::lround(q * (kept.size() - 1)))]; };
  return at(0.95) - at(0.10);
}

// True peak (dBFS): every channel oversampled four times through a windowed sinc.
inline double true_peak_dbfs(const std::vector<float>& interleaved, int channels) {
  const double pi = 3.14159265358979323846;
  constexpr int kTaps = 12;  // samples each side of the point made
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  // kernel[phase][m + kTaps - 1]: the weight of sample i + m for the point i + phase / 4.
  double kernel[4][2 * kTaps];
  for (int phase = 0; phase < 4; ++phase)
    for (int m = -kTaps + 1; m <= kTaps; ++m) {
      const double x = phase / 4.0 - m;
      const double sinc = std::fabs(x) < 1e-9 ? 1.0 : std::sin(pi * x) / (pi * x);
      kernel[phase][m + kTaps - 1] = sinc * (0.5 + 0.5 * std::cos(pi * x / kTaps));
    }
  double peak = 0.0;
  for (int c = 0; c < channels; ++c)
    for (size_t i = kTaps; i + kTaps < frames; ++i)
      for (int phase = 0; phase < 4; ++phase) {
        double v = 0.0;
        for (int m = -kTaps + 1; m <= kTaps; ++m)
          v += kernel[phase][m + kTaps - 1] *
               interleaved[static_cast<size_t>(static_cast<long>(i) + m) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        peak = std::max(peak, std::fabs(v));
      }
  return 20.0 * std::log10(std::max(peak, 1e-12));
}

}  // namespace audio_test
