#pragma once
// What a screen's last GUI pass drew outside the boxes its texts belong to: one line per
// text whose glyphs (and shadow) reach past its widget's rectangle, empty when all fit.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/gui/gui.h"

namespace gui_testing {

inline std::vector<std::string> texts_outside_their_boxes(const engine::Gui& gui) {
  std::vector<std::string> faults;
  for (const engine::Gui::TextRecord& t : gui.drawn_texts()) {
    const float slack = t.shadow + 1.0f;
    const engine::Rect& b = t.box;
    const engine::Rect& d = t.drawn;
    if (d.x >= b.x - slack && d.y >= b.y - slack && d.x_max() <= b.x_max() + slack && d.y_max() <= b.y_max() + slack)
      continue;
    char line[256];
    std::snprintf(line, sizeof line, "\"%.40s\" at %.0f px: glyphs %.0f,%.0f..%.0f,%.0f, box %.0f,%.0f..%.0f,%.0f",
                  t.text.c_str(), t.font_size, d.x, d.y, d.x_max(), d.y_max(), b.x, b.y, b.x_max(), b.y_max());
    faults.emplace_back(line);
  }
  return faults;
}

// The window sizes every screen is checked at: small and large landscape, 4:3, a wide
// 20:9 phone, 21:9-ish desktop, and a portrait phone.
struct ScreenSize {
  int w, h;
};
inline const std::vector<ScreenSize>& checked_screen_sizes() {
  static const std::vector<ScreenSize> sizes = {{800, 480}, {1024, 768}, {1600, 720}, {2400, 1080}, {720, 1280}};
  return sizes;
}

}  // namespace gui_testing
