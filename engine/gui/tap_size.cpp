#include "engine/gui/tap_size.h"

#include <algorithm>
#include <cmath>

namespace engine {

float sane_dpi(float dpi) {
  return std::isfinite(dpi) && dpi >= kLeastSaneDpi && dpi <= kMostSaneDpi ? dpi : 0.0f;
}

float least_tap_size(const TapSizeSettings& settings, int width, int height) {
  const float short_side = static_cast<float>(std::max(1, std::min(width, height)));
  const float mm = settings.finger ? kFingerTapMm : kMouseTapMm;
  const float dpi = sane_dpi(settings.dots_per_inch);
  float least = mm / 25.4f * (dpi > 0.0f ? dpi : kDesktopDpi);
  // Without a density a big screen may be a phone's as well as a monitor's: a share of
  // its short side keeps its controls from shrinking to a desktop's pixels.
  if (dpi <= 0.0f) least = std::max(least, 0.035f * short_side);
  return std::min(least, short_side / 6.0f);
}

}  // namespace engine
