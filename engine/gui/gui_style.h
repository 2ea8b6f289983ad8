#pragma once
// How one kind of GUI element looks: font, text colours per state, background (flat or a
// top-to-bottom gradient, rounded corners, border, soft drop shadow, a glossy top line),
// padding, text alignment and wrapping. Styles live in skins and are looked up by name;
// screens change their font size from pass to pass.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class TextAnchor {
  upper_left, upper_center, upper_right,
  middle_left, middle_center, middle_right,
  lower_left, lower_center, lower_right,
};

struct Edges {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// The look of a style in one state.
struct StyleLook {
  glm::vec4 text_color{1.0f};
  glm::vec4 background_top{0.0f};     // equal top and bottom colours: a flat fill
  glm::vec4 background_bottom{0.0f};
  glm::vec4 border_color{0.0f};
  bool has_background() const { return background_top.a > 0.0f || background_bottom.a > 0.0f; }
};

struct GuiStyle {
  std::string name;
  std::string font_family;  // empty: the skin's font
  int font_size = 0;        // pixels; 0: the skin's size
  // The size grows with the player's text size (Gui::set_text_scale). False where the size
  // was found for the text as drawn (Gui::fitting_size), so it is not grown twice.
  bool follows_text_scale = true;

  StyleLook normal;
  StyleLook hover;   // the pointer is over it
  StyleLook active;  // it is being pressed (or dragged)
  StyleLook on;      // a toggle that is on

  float corner_radius = 0.0f;  // clamped to half the shorter side, so a large value is a pill
  float border_width = 0.0f;
  Edges padding;               // between the rectangle and its text
  TextAnchor alignment = TextAnchor::upper_left;
  bool word_wrap = false;
  glm::vec2 content_offset{0.0f};

  glm::vec4 text_shadow{0.0f};        // drawn under the text, down and to the right
  float text_shadow_distance = 0.06f;  // as a fraction of the font size (at least 1 pixel)
  glm::vec4 drop_shadow{0.0f};        // a soft shadow under the background
  float drop_shadow_size = 0.0f;      // pixels
  glm::vec4 highlight{0.0f};          // a light line along the inside of the top edge

  // Sizes for thumbs and scrollbars (0: follow the rectangle they sit in).
  float fixed_width = 0.0f;
  float fixed_height = 0.0f;
};

}  // namespace engine
