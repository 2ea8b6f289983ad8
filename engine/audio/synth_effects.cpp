/*
 * Adds reverb, echo and saturation to stereo sound. The whole-buffer reverb and echo share one
 * driver, which feeds a dry copy sample by sample through an effect object and writes the result
 * back. That object keeps its delay lines between samples and between passes, which is how a
 * loop's end rings into its start. Reverb runs parallel combs into allpasses in series; echo uses
 * one filtered delay line per side.
 */
#include "engine/audio/synth_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/synth_filter.h"

namespace engine::synth {

namespace {

// A delay line feeding back into itself, with a lowpass in the loop so that high frequencies die
// sooner. Reading before writing makes the delay exactly the line's length, which is at least one
// sample.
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
  void reset() {
    std::fill(line_.begin(), line_.end(), 0.0f);
    pos_ = 0;
    store_ = 0.0f;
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
  void reset() {
    std::fill(line_.begin(), line_.end(), 0.0f);
    pos_ = 0;
  }

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
};

// Delay lengths (in samples at 44.1 kHz) of a classic Schroeder-Moorer layout; mutually
// prime-ish so the echoes do not pile up on one another.
constexpr std::array<int, 4> kCombs = {1116, 1277, 1422, 1557};
constexpr std::array<int, 2> kAllpasses = {556, 341};
// Added to the right side's delays, so the two sides differ although both get the same mono input.
constexpr int kSpread = 23;

// How many trips round a loop an effect needs to reach its steady state.
int passes_for(double tail_seconds, double loop_seconds) {
  // A 2 s tail on a 1.5 s loop gives 1 + ceil(1.33) = 3 passes: two to fill the tails and one to
  // keep.
  if (loop_seconds <= 0.0) return 1;
  return 1 + static_cast<int>(std::ceil(tail_seconds / loop_seconds));
}

// Runs the dry buffer through `effect`. A one-off sound is lengthened by the tail first; a
// loop goes round as often as the tail needs, so its start carries its own end's tail.
template <class Effect, class Settings>
void run_effect(StereoBuffer& buffer, const Settings& settings, bool loop, double tail_seconds) {
  if (buffer.frames() == 0) return;
  // Must come before the dry copy, so the copy ends in the silence over which the tail rings out.
  if (!loop) buffer.resize(buffer.frames() + static_cast<size_t>(tail_seconds * buffer.rate));
  Effect effect(settings, buffer.rate);
  // Each pass reads the untouched input and overwrites the previous result; only the effect's
  // state carries over.
  const std::vector<float> dry_l = buffer.left, dry_r = buffer.right;
  const size_t n = buffer.frames();
  const int passes = loop ? passes_for(tail_seconds, buffer.seconds()) : 1;
  for (int pass = 0; pass < passes; ++pass)
    for (size_t i = 0; i < n; ++i) {
      float l = dry_l[i], r = dry_r[i];
      effect.process(l, r);
      buffer.left[i] = l;
      buffer.right[i] = r;
    }
}

}  // namespace

struct Reverb::Lines {
  std::vector<Comb> cl, cr;
  std::vector<Allpass> al, ar;
};

Reverb::Reverb(const ReverbSettings& s, int rate) : lines_(std::make_unique<Lines>()) {
  const double k = rate / 44100.0;
  auto len = [&](int samples, int extra) { return static_cast<size_t>((samples + extra) * k); };
  for (int c : kCombs) {
    lines_->cl.emplace_back(len(c, 0));
    lines_->cr.emplace_back(len(c, kSpread));
  }
  for (int a : kAllpasses) {
    lines_->al.emplace_back(len(a, 0));
    lines_->ar.emplace_back(len(a, kSpread));
  }
  // Room 0 to 1 maps to feedback 0.7 to 0.98, always below 1 so the tail dies away.
  feedback_ = 0.7f + 0.28f * std::clamp(s.room, 0.0f, 1.0f);
  damp_ = std::clamp(s.damp, 0.0f, 1.0f) * 0.4f;
  // wet1_ is a side's own share and wet2_ the share from the other side. Width 1 makes the second
  // 0; width 0 makes them equal, so the reverb is mono.
  wet1_ = s.wet * (0.5f + 0.5f * s.width) * 0.25f;
  wet2_ = s.wet * (0.5f - 0.5f * s.width) * 0.25f;
}

// Defined here because unique_ptr needs the complete Lines type to delete it.
Reverb::~Reverb() = default;

void Reverb::process(float& left, float& right) {
  Lines& l = *lines_;
  float in = (left + right) * 0.5f;
  float ol = 0.0f, or_ = 0.0f;
  for (size_t c = 0; c < l.cl.size(); ++c) {
    ol += l.cl[c].process(in, feedback_, damp_);
    or_ += l.cr[c].process(in, feedback_, damp_);
  }
  for (size_t a = 0; a < l.al.size(); ++a) {
    ol = l.al[a].process(ol);
    or_ = l.ar[a].process(or_);
  }
  float dl = left, dr = right;
  left = dl + ol * wet1_ + or_ * wet2_;
  right = dr + or_ * wet1_ + ol * wet2_;
}

void Reverb::reset() {
  for (auto* v : {&lines_->cl, &lines_->cr})
    for (auto& c : *v) c.reset();
  for (auto* v : {&lines_->al, &lines_->ar})
    for (auto& a : *v) a.reset();
}

void reverb(StereoBuffer& buffer, const ReverbSettings& s, bool loop, double tail_seconds) {
  run_effect<Reverb>(buffer, s, loop, tail_seconds);
}

// The delay is at least one sample, so pos_ has a valid slot, and feedback stops at 0.95 so the
// repeats fade out.
Echo::Echo(const EchoSettings& s, int rate)
    : s_(s),
      line_l_(std::max<size_t>(1, static_cast<size_t>(s.seconds * rate))),
      line_r_(line_l_.size()),
      fb_(std::clamp(s.feedback, 0.0f, 0.95f)) {
  tone_l_.set_lowpass(s.tone, rate);
  tone_r_.set_lowpass(s.tone, rate);
}

void Echo::process(float& left, float& right) {
  // Both old values are read before either line is written, since ping-pong feeds each into the
  // other line.
  float dl = line_l_[pos_], dr = line_r_[pos_];
  // With a 0.375 s delay, ping-pong sounds left at 0.375 s, right at 0.75 s and left again at
  // 1.125 s, each repeat lowered by the feedback.
  if (s_.ping_pong) {
    // The input enters on the left; each repeat crosses to the other side.
    line_l_[pos_] = tone_l_.lowpass((left + right) * 0.5f + dr * fb_);
    line_r_[pos_] = tone_r_.lowpass(dl * fb_);
  } else {
    line_l_[pos_] = tone_l_.lowpass(left + dl * fb_);
    line_r_[pos_] = tone_r_.lowpass(right + dr * fb_);
  }
  if (++pos_ == line_l_.size()) pos_ = 0;
  left += dl * s_.wet;
  right += dr * s_.wet;
}

void Echo::reset() {
  std::fill(line_l_.begin(), line_l_.end(), 0.0f);
  std::fill(line_r_.begin(), line_r_.end(), 0.0f);
  tone_l_.reset();
  tone_r_.reset();
  pos_ = 0;
}

void echo(StereoBuffer& buffer, const EchoSettings& s, bool loop, double tail_seconds) {
  run_effect<Echo>(buffer, s, loop, tail_seconds);
}

void saturate(StereoBuffer& buffer, float drive) {
  // Zero drive would divide by zero below. With drive 2, an input of 0.1 gives about 0.099 and an
  // input of 1 about 0.48.
  if (drive <= 0.0f) return;
  // Unity gain for quiet samples, loud ones rounded off.
  for (auto* ch : {&buffer.left, &buffer.right})
    for (auto& v : *ch) v = std::tanh(v * drive) / drive;
}

}  // namespace engine::synth
