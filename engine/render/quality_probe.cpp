#include "engine/render/quality_probe.h"

#include <algorithm>

#include "engine/render/quality_level.h"
#include "engine/render/render_settings.h"

namespace engine {

QualityProbe::QualityProbe(RenderSettings& settings, Options options)
    : settings_(settings), options_(options) {
  level_ = clamp_quality_level(settings.quality_level);
  options_.highest = clamp_quality_level(options_.highest);
  settle_left_ = options_.settle_frames;
  times_.reserve(static_cast<size_t>(std::max(options_.timed_frames, 1)));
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
  const bool sustains = p90 <= options_.frame_budget * options_.slack;
  if (sustains) {
    good_ = level_;
    // Far quicker than needed and never found too slow: try the next level up.
    if (!stepped_down_ && level_ < options_.highest && p90 < options_.frame_budget * 0.5) {
      settings_.set_quality_level(++level_);
      settle_left_ = options_.settle_frames;
      return false;
    }
    finish(level_);
  } else if (good_ >= 0) {
    finish(good_);  // the level above was too slow: back to the last good one
  } else if (level_ == 0) {
    finish(0);      // the cheapest there is
  } else {
    stepped_down_ = true;
    settings_.set_quality_level(--level_);
    settle_left_ = options_.settle_frames;
  }
  return done_;
}

void QualityProbe::finish(int level) {
  done_ = true;
  chosen_ = level;
  settings_.set_quality_level(level);
}

}  // namespace engine
