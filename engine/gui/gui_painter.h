#pragma once
// The drawing of the GUI: styled backgrounds (rounded gradients, borders, soft shadows, a
// glossy top) and aligned, wrapped, shadowed text, into Dear ImGui draw lists. Only the
// draw lists are Dear ImGui's; none of its widgets are used, so the screens look like a
// game's menus.
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/gui/font_library.h"
#include "engine/gui/gui_style.h"
#include "engine/gui/rect.h"

struct ImDrawList;

namespace engine::paint {

unsigned to_u32(glm::vec4 colour);

// A rounded rectangle filled with a top-to-bottom gradient.
void gradient_rect(ImDrawList& list, const Rect& r, float radius, glm::vec4 top, glm::vec4 bottom);
void border(ImDrawList& list, const Rect& r, float radius, float width, glm::vec4 colour);
// A soft shadow that spreads `size` pixels around the rectangle, a little below it.
// `covered`: an opaque shape is drawn over it, so only what shows around the shape is drawn.
void soft_shadow(ImDrawList& list, const Rect& r, float radius, float size, glm::vec4 colour, bool covered = false);
// The background of a style in one of its looks (shadow, fill, gloss, border).
void background(ImDrawList& list, const GuiStyle& style, const StyleLook& look, const Rect& r);

struct TextOptions {
  TextAnchor alignment = TextAnchor::upper_left;
  bool word_wrap = false;
  glm::vec4 colour{1.0f};
  glm::vec4 shadow{0.0f};
  float shadow_distance = 0.06f;  // fraction of the size
  // In a right-to-left language a text starts on the right of its area; a text placed by
  // its anchor (a screen text) keeps its side.
  bool mirrored_in_right_to_left = true;
};
// Text laid out in the area: lines split at '\n' (and wrapped to the area's width when
// asked), each line aligned on its own, the block aligned vertically, on whole pixels.
void text(ImDrawList& list, const FontLibrary::Face& face, const Rect& area, std::string_view text,
          const TextOptions& options);
// Where `text` lays the lines out in the area (all of them, also those outside the clip,
// which are not drawn): the rectangle of the whole block, line heights included.
Rect text_block(const FontLibrary::Face& face, const Rect& area, std::string_view str, const TextOptions& options);
// The size the text takes (wrapped to `wrap_width` when it is above 0).
glm::vec2 measure(const FontLibrary::Face& face, std::string_view text, float wrap_width = 0.0f);

}  // namespace engine::paint
