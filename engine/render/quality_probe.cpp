#include "engine/render/quality_probe.h"

#include <algorithm>

#include "engine/render/quality_level.h"
#include "engine/render/render_settings.h"

namespace engine {

QualityProbe::QualityProbe(RenderSettings& settings, Options options)
    : settings_(settings), options_(options) {
  options_.highest = clamp_quality_level(options_.highest);
  times_.reserve(static_cast<size_t>(std::max(options_.timed_frames, 1)));
  set_level(std::min(clamp_quality_level(options_.start), options_.highest));
}

double QualityProbe::predicted(double seconds, int from, int level) {
  const auto& levels = quality_levels();
  return seconds * static_cast<double>(levels[static_cast<size_t>(clamp_quality_level(level))].relative_cost) /
         static_cast<double>(levels[static_cast<size_t>(clamp_quality_level(from))].relative_cost);
}

bool QualityProbe::add_frame(double seconds) {
  if (done_) return true;
  if (settle_left_ > 0) {
    --settle_left_;
    return false;
  }
  times_.push_back(seconds);
  if (static_cast<int>(times_.size()) < std::max(options_.timed_frames, 1)) return false;

  std::sort(times_.begin(), times_.end());
  const double p90 = times_[static_cast<size_t>(static_cast<double>(times_.size() - 1) * 0.9)];
  times_.clear();
  trials_.push_back({level_, p90});
  const double target = options_.frame_budget * options_.headroom;
  const bool sustains = p90 <= target * options_.slack;
  if (sustains) {
    good_ = level_;
    // Never found too slow, and the next level up should still keep the target (without
    // the slack: a prediction is only a guess): try it.
    if (!stepped_down_ && level_ < options_.highest &&
        predicted(p90, level_, level_ + 1) <= target) {
      set_level(level_ + 1);
      return false;
    }
    finish(level_);
  } else if (good_ >= 0) {
    finish(good_);  // the level above was too slow: back to the last good one
  } else if (level_ == 0) {
    finish(0);      // the cheapest there is
  } else {
    stepped_down_ = true;
    set_level(level_ - 1);
  }
  return done_;
}

void QualityProbe::set_level(int level) {
  level_ = level;
  settle_left_ = options_.settle_frames;
  settings_.set_quality_level(level);
}

void QualityProbe::finish(int level) {
  done_ = true;
  chosen_ = level;
  settings_.set_quality_level(level);
}

}  // namespace engine
