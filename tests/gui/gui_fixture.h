#pragma once
// A headless engine with the real input, GUI and overlay attached, a component whose GUI
// pass runs a test's drawing code, and helpers to read back what was drawn.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/overlay/overlay.h"

namespace gui_testing {

constexpr double kFrame = 1.0 / 60.0;

struct GuiScript : engine::Component {
  std::function<void(engine::Gui&)> draw;
  void on_gui() override {
    if (draw) draw(*engine().services.get<engine::Gui>());
  }
};

// The box around the vertices of [first, last) in a draw list.
struct Extent {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  float height() const { return y1 - y0; }
  float width() const { return x1 - x0; }
  bool empty() const { return x1 < x0; }
};

class GuiFixture : public testing::Test {
 protected:
  GuiFixture() {
    input.attach(engine);
    gui.attach(engine);
    overlay.attach(engine);
    script = &engine.world.create("screen").add<GuiScript>();
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }
  void on_gui(std::function<void(engine::Gui&)> draw) { script->draw = std::move(draw); }

  // Pointer helpers in GUI coordinates (top-left origin): each is one frame.
  glm::vec2 touch_point(glm::vec2 gui_point) const {
    return {gui_point.x, static_cast<float>(gui.screen_height()) - gui_point.y};
  }
  void press(glm::vec2 p, int finger = 1) {
    input.touch_down(finger, touch_point(p));
    frame();
  }
  void drag(glm::vec2 p, int finger = 1) {
    input.touch_move(finger, touch_point(p));
    frame();
  }
  void release(int finger = 1) {
    input.touch_up(finger);
    frame();
  }

  // Vertices of text glyphs (those not on the atlas's white pixel) in a layer.
  static Extent glyph_extent(const ImDrawList& list) {
    Extent e;
    ImVec2 white = list._Data->TexUvWhitePixel;
    for (const ImDrawVert& v : list.VtxBuffer) {
      if (v.uv.x == white.x && v.uv.y == white.y) continue;
      e.x0 = std::min(e.x0, v.pos.x);
      e.y0 = std::min(e.y0, v.pos.y);
      e.x1 = std::max(e.x1, v.pos.x);
      e.y1 = std::max(e.y1, v.pos.y);
    }
    return e;
  }
  static Extent extent(const ImDrawList& list) {
    Extent e;
    for (const ImDrawVert& v : list.VtxBuffer) {
      e.x0 = std::min(e.x0, v.pos.x);
      e.y0 = std::min(e.y0, v.pos.y);
      e.x1 = std::max(e.x1, v.pos.x);
      e.y1 = std::max(e.y1, v.pos.y);
    }
    return e;
  }

  engine::Engine engine;
  engine::Input input;
  engine::Gui gui;
  engine::Overlay overlay;
  GuiScript* script = nullptr;
};

// A style with text only: no background, no shadow, so drawn vertices are glyphs.
inline engine::GuiStyle plain_text_style(int size) {
  engine::GuiStyle s;
  s.name = "plain";
  s.font_size = size;
  s.hover = s.active = s.on = s.normal;
  return s;
}

}  // namespace gui_testing
