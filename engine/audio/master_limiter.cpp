#include "engine/audio/master_limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float from_db(float db) { return std::pow(10.0f, db / 20.0f); }
// The peak estimate between samples looks two samples back (it needs one on each side of
// the stretch it judges).
constexpr size_t kEstimateDelay = 2;
}  // namespace

MasterLimiter::MasterLimiter(int rate, int channels, const Settings& settings)
    : settings_(settings), channels_(std::max(channels, 1)) {
  rate = std::max(rate, 1000);
  ceiling_ = from_db(std::min(settings_.ceiling_db, 0.0f));
  look_ = std::max<size_t>(1, static_cast<size_t>(std::lround(settings_.lookahead_ms * 0.001 * rate)));
  delay_ = look_ + kEstimateDelay;
  release_ = 1.0f - std::exp(-1.0f / (std::max(settings_.release_ms, 1.0f) * 0.001f * rate));
  line_.assign(delay_ * static_cast<size_t>(channels_), 0.0f);
  history_.assign(4 * static_cast<size_t>(channels_), 0.0f);
  // The minimum runs over the look-ahead and a frame either side of the estimate's reach.
  need_.assign(look_ + 3, 1.0f);
  box_.assign(look_, 1.0f);
  box_sum_ = static_cast<double>(look_);
  set_gain_db(settings_.gain_db);
}

void MasterLimiter::set_gain_db(float db) {
  settings_.gain_db = std::isfinite(db) ? std::clamp(db, -60.0f, 24.0f) : 0.0f;
  gain_ = from_db(settings_.gain_db);
}

// The highest magnitude on the stretch between the two samples before the newest: the
// samples themselves and the curve through them (Catmull-Rom) at quarter steps, which
// follows a band-limited signal's overshoot between samples closely.
float MasterLimiter::peak_estimate(int channel, float x) {
  float* h = &history_[static_cast<size_t>(channel) * 4];
  h[0] = h[1];
  h[1] = h[2];
  h[2] = h[3];
  h[3] = x;
  const float p0 = h[0], p1 = h[1], p2 = h[2], p3 = h[3];
  float peak = std::max(std::fabs(p1), std::fabs(p2));
  for (float t : {0.25f, 0.5f, 0.75f}) {
    const float t2 = t * t, t3 = t2 * t;
    const float v = 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                            (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
    peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

void MasterLimiter::process(float* interleaved, size_t frames) {
  const size_t ch = static_cast<size_t>(channels_);
  for (size_t f = 0; f < frames; ++f) {
    float* frame = interleaved + f * ch;
    // The gain this frame's neighbourhood needs to stay under the ceiling.
    float peak = 0.0f;
    for (size_t c = 0; c < ch; ++c) {
      const float x = std::isfinite(frame[c]) ? frame[c] * gain_ : 0.0f;
      frame[c] = x;
      peak = std::max(peak, peak_estimate(static_cast<int>(c), x));
    }
    need_[need_at_] = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    need_at_ = (need_at_ + 1) % need_.size();
    const float lowest = *std::min_element(need_.begin(), need_.end());
    // Down at once to what the window needs, back up slowly; then averaged over the
    // look-ahead so the gain glides down and has reached its floor when the peak comes.
    envelope_ = lowest < envelope_ ? lowest : envelope_ + (lowest - envelope_) * release_;
    box_sum_ += static_cast<double>(envelope_) - static_cast<double>(box_[box_at_]);
    box_[box_at_] = envelope_;
    box_at_ = (box_at_ + 1) % box_.size();
    const float g = std::min(1.0f, static_cast<float>(box_sum_ / static_cast<double>(box_.size())));
    // Out comes the frame from a look-ahead ago, at that gain.
    float* delayed = &line_[line_at_ * ch];
    for (size_t c = 0; c < ch; ++c) {
      const float in = frame[c];
      frame[c] = delayed[c] * g;
      delayed[c] = in;
    }
    line_at_ = (line_at_ + 1) % delay_;
    ++frames_seen_;
    if (g < 0.999f) {
      ++frames_reduced_;
      deepest_db_ = std::min(deepest_db_, 20.0f * std::log10(g));
    }
  }
}

}  // namespace engine
