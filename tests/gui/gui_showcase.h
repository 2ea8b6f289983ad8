#pragma once
// A menu-like screen drawn with a shipped skin and the overlay's pictures: the look of
// the GUI in one place, for the windowed test, the demo program and the benchmark.
#include <memory>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"

namespace gui_testing {

struct ShowcaseState {
  float music = 0.65f;
  float sensitivity = 1.2f;
  bool assists = true;
  glm::vec2 scroll{0.0f, 0.0f};
  bool dialog = false;
  int clicks = 0;
};

// Adds the screen's objects (background, pedals, camera, texts) and returns the state its
// GUI pass reads and writes. The skin is loaded by the GUI ("normal" or "retina").
std::shared_ptr<ShowcaseState> build_showcase(engine::Engine& engine, const char* skin_name);

}  // namespace gui_testing
