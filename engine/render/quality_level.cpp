#include "engine/render/quality_level.h"

#include <algorithm>

namespace engine {

const std::vector<QualityLevel>& quality_levels() {
  // Draw distance, multisampling and shadows cost the most under a software rasteriser
  // (the ground's detail, one texture look-up a pixel, adds about a tenth)
  // (which multisamples at 4x or not at all): the relative costs are the menu's and a
  // race's frame times there, against "Fast".
  static const std::vector<QualityLevel> levels = {
      {"Fastest", 0, 220.0f, 0, 0.0f, 0.9f, false, 0.15f, 0.5f},
      {"Fast", 0, 350.0f, 0, 0.0f, 1.0f, false, 0.3f, 0.6f},
      {"Good", 2, 550.0f, 1024, 70.0f, 3.0f, true, 0.75f, 1.0f, 24.0f, 2},
      {"Beautiful", 4, 800.0f, 2048, 100.0f, 3.8f, true, 1.0f, 1.4f, 28.0f, 3},
      {"Fantastic", 8, 1500.0f, 2048, 140.0f, 5.4f, true, 1.0f, 2.0f, 32.0f, 3},
  };
  return levels;
}

int clamp_quality_level(int index) {
  int last = static_cast<int>(quality_levels().size()) - 1;
  return std::clamp(index, 0, last);
}

}  // namespace engine
