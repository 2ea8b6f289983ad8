#pragma once
// A real window with the renderer and the device, for tests that look at pixels. Where
// there is no display the test program runs itself again under xvfb-run; failing that
// it tries SDL's offscreen driver, and skips when no window can be opened at all.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace render_test {

// Chooses SDL's video driver for this machine (the test runner asks for "dummy").
void choose_video_driver();

struct Rgb {
  float r, g, b;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame: input, update, draw; returns the frame's pixels before the swap.
  std::vector<uint8_t> frame();
  Rgb pixel(const std::vector<uint8_t>& rgba, int x, int y) const;  // y from the top
  int width() const { return size_.x; }
  int height() const { return size_.y; }

  engine::Engine engine_;
  engine::RenderSettings settings_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::Device> device_;
  glm::ivec2 size_{0};
};

}  // namespace render_test
