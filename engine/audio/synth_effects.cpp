#include "engine/audio/synth_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/synth_filter.h"

namespace engine::synth {

namespace {

class Comb {
 public:
  explicit Comb(size_t length) : line_(std::max<size_t>(length, 1)) {}
  float process(float in, float feedback, float damp) {
    float out = line_[pos_];
    store_ = out * (1.0f - damp) + store_ * damp;
    line_[pos_] = in + store_ * feedback;
    if (++pos_ == line_.size()) pos_ = 0;
    return out;
  }

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
  float store_ = 0.0f;
};

class Allpass {
 public:
  explicit Allpass(size_t length) : line_(std::max<size_t>(length, 1)) {}
  float process(float in) {
    float buffered = line_[pos_];
    float out = buffered - in;
    line_[pos_] = in + buffered * 0.5f;
    if (++pos_ == line_.size()) pos_ = 0;
    return out;
  }

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
};

// Delay lengths (in samples at 44.1 kHz) of a classic Schroeder-Moorer layout; mutually
// prime-ish so the echoes do not pile up on one another.
constexpr std::array<int, 4> kCombs = {1116, 1277, 1422, 1557};
constexpr std::array<int, 2> kAllpasses = {556, 341};
constexpr int kSpread = 23;

// How many trips round a loop an effect needs to reach its steady state.
int passes_for(double tail_seconds, double loop_seconds) {
  if (loop_seconds <= 0.0) return 1;
  return 1 + static_cast<int>(std::ceil(tail_seconds / loop_seconds));
}

}  // namespace

void reverb(StereoBuffer& buffer, const ReverbSettings& s, bool loop, double tail_seconds) {
  if (buffer.frames() == 0) return;
  if (!loop) buffer.resize(buffer.frames() + static_cast<size_t>(tail_seconds * buffer.rate));
  const double k = buffer.rate / 44100.0;
  auto len = [&](int samples, int extra) { return static_cast<size_t>((samples + extra) * k); };
  std::vector<Comb> cl, cr;
  for (int c : kCombs) {
    cl.emplace_back(len(c, 0));
    cr.emplace_back(len(c, kSpread));
  }
  std::vector<Allpass> al, ar;
  for (int a : kAllpasses) {
    al.emplace_back(len(a, 0));
    ar.emplace_back(len(a, kSpread));
  }
  const float feedback = 0.7f + 0.28f * std::clamp(s.room, 0.0f, 1.0f);
  const float damp = std::clamp(s.damp, 0.0f, 1.0f) * 0.4f;
  const float wet1 = s.wet * (0.5f + 0.5f * s.width) * 0.25f;
  const float wet2 = s.wet * (0.5f - 0.5f * s.width) * 0.25f;

  const std::vector<float> dry_l = buffer.left, dry_r = buffer.right;
  const size_t n = buffer.frames();
  const int passes = loop ? passes_for(tail_seconds, buffer.seconds()) : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const bool last = pass == passes - 1;
    for (size_t i = 0; i < n; ++i) {
      float in = (dry_l[i] + dry_r[i]) * 0.5f;
      float ol = 0.0f, or_ = 0.0f;
      for (size_t c = 0; c < cl.size(); ++c) {
        ol += cl[c].process(in, feedback, damp);
        or_ += cr[c].process(in, feedback, damp);
      }
      for (size_t a = 0; a < al.size(); ++a) {
        ol = al[a].process(ol);
        or_ = ar[a].process(or_);
      }
      if (last) {
        buffer.left[i] = dry_l[i] + ol * wet1 + or_ * wet2;
        buffer.right[i] = dry_r[i] + or_ * wet1 + ol * wet2;
      }
    }
  }
}

void echo(StereoBuffer& buffer, const EchoSettings& s, bool loop, double tail_seconds) {
  if (buffer.frames() == 0) return;
  if (!loop) buffer.resize(buffer.frames() + static_cast<size_t>(tail_seconds * buffer.rate));
  const size_t delay = std::max<size_t>(1, static_cast<size_t>(s.seconds * buffer.rate));
  std::vector<float> line_l(delay), line_r(delay);
  OnePole tone_l, tone_r;
  tone_l.set_lowpass(s.tone, buffer.rate);
  tone_r.set_lowpass(s.tone, buffer.rate);
  const std::vector<float> dry_l = buffer.left, dry_r = buffer.right;
  const size_t n = buffer.frames();
  const float fb = std::clamp(s.feedback, 0.0f, 0.95f);
  const int passes = loop ? passes_for(tail_seconds, buffer.seconds()) : 1;
  size_t pos = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const bool last = pass == passes - 1;
    for (size_t i = 0; i < n; ++i) {
      float dl = line_l[pos], dr = line_r[pos];
      float in_l = dry_l[i], in_r = dry_r[i];
      if (s.ping_pong) {
        // The input enters on the left; each repeat crosses to the other side.
        line_l[pos] = tone_l.lowpass((in_l + in_r) * 0.5f + dr * fb);
        line_r[pos] = tone_r.lowpass(dl * fb);
      } else {
        line_l[pos] = tone_l.lowpass(in_l + dl * fb);
        line_r[pos] = tone_r.lowpass(in_r + dr * fb);
      }
      if (++pos == delay) pos = 0;
      if (last) {
        buffer.left[i] = dry_l[i] + dl * s.wet;
        buffer.right[i] = dry_r[i] + dr * s.wet;
      }
    }
  }
}

void saturate(StereoBuffer& buffer, float drive) {
  if (drive <= 0.0f) return;
  // Unity gain for quiet samples, loud ones rounded off.
  for (auto* ch : {&buffer.left, &buffer.right})
    for (auto& v : *ch) v = std::tanh(v * drive) / drive;
}

}  // namespace engine::synth
