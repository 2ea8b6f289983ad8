#pragma once
// A single line of text drawn over the 3D view and under the GUI's windows. Its anchor
// (by default the lower-left corner of the text) sits at `pixel_offset`, in screen pixels
// from the bottom-left corner (y upward). The component's `enabled` flag shows or hides it.
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/gui/font.h"
#include "engine/gui/gui_style.h"

namespace engine {

class ScreenText : public Component {
 public:
  std::string text;
  glm::vec2 pixel_offset{0.0f};
  Font font;           // a screen picks its normal or retina font
  int font_size = 0;   // pixels; 0: the font's own size
  glm::vec4 color{1.0f};
  glm::vec4 shadow{0.0f, 0.0f, 0.0f, 0.45f};  // keeps light text readable over bright scenes
  TextAnchor anchor = TextAnchor::lower_left;
  // A backdrop of its own (none while its alpha is 0): a rounded plate behind the text,
  // `plate_padding` pixels round the block of `plate_fit` (when given: a text as wide as
  // the widest this one shows, so the plate keeps its size as the text changes) or of the
  // text itself. It keeps the text readable on any sky.
  glm::vec4 plate{0.0f};
  glm::vec2 plate_padding{0.0f};
  std::string plate_fit;
  int depth = 0;  // higher draws later (on top); equal depths keep creation order
  // How wide and tall its block (with the plate) may grow at a larger text size
  // (Gui::set_text_scale), in pixels; 0: as far as the screen's edges allow from the
  // anchor. The text grows up to the text size where that room holds it, and never draws
  // smaller than its own size.
  glm::vec2 room{0.0f};

  // Places the text for a screen size (offset, font size). The overlay calls it again in
  // the frame the screen's size changes, so a text laid out this way follows a resized
  // window; without it the text stays where it was put.
  std::function<void(ScreenText& text, glm::ivec2 screen)> layout;
  glm::ivec2 laid_out_for{0};
  void lay_out(glm::ivec2 screen) {
    laid_out_for = screen;
    if (layout) layout(*this, screen);
  }

  int size() const { return font_size > 0 ? font_size : font.size; }

  // The size last drawn at and what it was found for (the overlay's, so a steady text
  // is not measured again every frame).
  struct Drawn {
    int size = 0;
    int base = 0;
    float scale = 1.0f;
    glm::ivec2 screen{0};
    glm::vec2 offset{0.0f}, room{0.0f};
    size_t text_hash = 0;
    bool operator==(const Drawn&) const = default;
  };
  Drawn drawn;
};

}  // namespace engine
