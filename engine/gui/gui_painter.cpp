#include "engine/gui/gui_painter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/text/text_shaper.h"
#include "engine/text/texts.h"

namespace engine::paint {
namespace {

ImVec2 v2(float x, float y) { return ImVec2(x, y); }

float clamp_radius(const Rect& r, float radius) {
  return std::max(0.0f, std::min(radius, 0.5f * std::min(r.width, r.height)));
}

// Recolours the vertices added since `first` with a vertical gradient, keeping the
// anti-aliasing fringe's coverage (the shape was filled white).
void shade_vertical(ImDrawList& list, int first, float y0, float y1, glm::vec4 top, glm::vec4 bottom) {
  float span = std::max(1e-3f, y1 - y0);
  for (int i = first; i < list.VtxBuffer.Size; ++i) {
    ImDrawVert& v = list.VtxBuffer[i];
    float t = std::clamp((v.pos.y - y0) / span, 0.0f, 1.0f);
    glm::vec4 c = top + (bottom - top) * t;
    float coverage = static_cast<float>((v.col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
    c.a *= coverage;
    v.col = to_u32(c);
  }
}

struct Line {
  const char* begin;
  const char* end;
  float width;
};

// Lines holding right-to-left letters, broken where the words of the text (in reading
// order) fill the width, and then each put in drawing order (see engine/text); `out`
// holds them, one after another, and `lines` points into it.
void lay_out_in_drawing_order(ImFont* font, float line_height, std::string_view text, float wrap_width,
                              std::string& out, std::vector<Line>& lines) {
  auto width_of = [&](std::string_view s) { return font->CalcTextSizeA(line_height, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x; };
  thread_local std::vector<std::pair<size_t, size_t>> spans;
  spans.clear();
  out.clear();
  auto add = [&](std::string_view logical) {
    const size_t from = out.size();
    out += display_line(logical);
    spans.emplace_back(from, out.size());
  };
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (wrap_width > 0.0f) {
      // Greedy: as many words as fit, a word longer than the line on a line of its own.
      size_t line_start = 0;
      while (line_start < paragraph.size() || (line_start == 0 && paragraph.empty())) {
        size_t end = line_start, fit = std::string_view::npos;
        while (end <= paragraph.size()) {
          size_t next = paragraph.find(' ', end);
          if (next == std::string_view::npos) next = paragraph.size();
          const std::string_view candidate = paragraph.substr(line_start, next - line_start);
          if (fit != std::string_view::npos && width_of(display_line(candidate)) > wrap_width) break;
          fit = next;
          if (next == paragraph.size()) break;
          end = next + 1;
        }
        if (fit == std::string_view::npos) fit = paragraph.size();
        add(paragraph.substr(line_start, fit - line_start));
        line_start = fit;
        while (line_start < paragraph.size() && paragraph[line_start] == ' ') ++line_start;
        if (paragraph.empty()) break;
      }
    } else {
      add(paragraph);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  for (const auto& [from, to] : spans)
    lines.push_back({out.data() + from, out.data() + to, width_of(std::string_view(out).substr(from, to - from))});
}

// Fills `lines` (a list the caller keeps, so painting a text every frame makes no new memory).
void lay_out(const FontLibrary::Face& face, std::string_view text, float wrap_width, std::vector<Line>& lines) {
  lines.clear();
  if (!face.font) return;
  if (holds_right_to_left(text)) {
    thread_local std::string drawn;
    lay_out_in_drawing_order(face.font, face.line_height, text, wrap_width, drawn, lines);
    return;
  }
  ImFont* font = face.font;
  float scale = face.line_height / font->FontSize;
  const char* s = text.data();
  const char* end = text.data() + text.size();
  auto width_of = [&](const char* a, const char* b) {
    return font->CalcTextSizeA(face.line_height, FLT_MAX, 0.0f, a, b).x;
  };
  while (s <= end) {
    const char* nl = std::find(s, end, '\n');
    if (wrap_width > 0.0f) {
      const char* p = s;
      do {
        const char* cut = font->CalcWordWrapPositionA(scale, p, nl, wrap_width);
        if (cut == p && p < nl) ++cut;  // a word longer than the line still advances
        const char* line_end = cut;
        while (line_end > p && line_end[-1] == ' ') --line_end;
        lines.push_back({p, line_end, width_of(p, line_end)});
        p = cut;
        while (p < nl && (*p == ' ')) ++p;
      } while (p < nl);
    } else {
      lines.push_back({s, nl, width_of(s, nl)});
    }
    if (nl == end) break;
    s = nl + 1;
  }
}

// The area between a rounded rectangle and a smaller one inside it, filled with one
// colour. The outer outline and its anti-aliased fringe are the ones ImGui gives the
// filled rounded rectangle (the same points, the same fringe), so the ring looks like the
// filled shape wherever the inner one does not cover it; each outline point is joined to
// the point at the same angle on the inner one's corner.
void rounded_ring(ImDrawList& list, const Rect& outer, float outer_radius, const Rect& inner, float inner_radius,
                  unsigned colour) {
  if (outer.width <= 0.0f || outer.height <= 0.0f) return;
  outer_radius = clamp_radius(outer, outer_radius);
  inner_radius = clamp_radius(inner, inner_radius);
  if (outer_radius < 0.5f) return;  // the shadows always round their corners
  struct Corner {
    ImVec2 outer, inner;  // centres
    int from, to;         // in twelfths of a turn, as ImGui's rounded rectangle
  };
  const Corner corners[4] = {
      {v2(outer.x + outer_radius, outer.y + outer_radius), v2(inner.x + inner_radius, inner.y + inner_radius), 6, 9},
      {v2(outer.x_max() - outer_radius, outer.y + outer_radius), v2(inner.x_max() - inner_radius, inner.y + inner_radius), 9, 12},
      {v2(outer.x_max() - outer_radius, outer.y_max() - outer_radius),
       v2(inner.x_max() - inner_radius, inner.y_max() - inner_radius), 0, 3},
      {v2(outer.x + outer_radius, outer.y_max() - outer_radius), v2(inner.x + inner_radius, inner.y_max() - inner_radius), 3, 6}};
  thread_local std::vector<ImVec2> outline, inside;
  outline.clear();
  inside.clear();
  const float to_inner = inner_radius / outer_radius;
  for (const Corner& k : corners) {
    list.PathClear();
    list.PathArcToFast(k.outer, outer_radius, k.from, k.to);
    for (const ImVec2& p : list._Path) {
      outline.push_back(p);
      inside.push_back(v2(k.inner.x + (p.x - k.outer.x) * to_inner, k.inner.y + (p.y - k.outer.y) * to_inner));
    }
  }
  list.PathClear();
  const int count = static_cast<int>(outline.size());
  // The fringe as ImGui makes it for a filled convex shape: half a pixel (times the
  // fringe scale) either side of the outline, along the mean of the two edges' normals.
  thread_local std::vector<ImVec2> normals;
  normals.resize(outline.size());
  for (int i0 = count - 1, i1 = 0; i1 < count; i0 = i1++) {
    float dx = outline[i1].x - outline[i0].x, dy = outline[i1].y - outline[i0].y;
    float d2 = dx * dx + dy * dy;
    if (d2 > 0.0f) {
      float inv = 1.0f / std::sqrt(d2);
      dx *= inv;
      dy *= inv;
    }
    normals[i0] = v2(dy, -dx);
  }
  const unsigned clear = colour & ~IM_COL32_A_MASK;
  const ImVec2 uv = list._Data->TexUvWhitePixel;
  const float half = list._FringeScale * 0.5f;
  list.PrimReserve(count * 12, count * 3);
  const unsigned first = list._VtxCurrentIdx;
  for (int i0 = count - 1, i1 = 0; i1 < count; i0 = i1++) {
    float mx = (normals[i0].x + normals[i1].x) * 0.5f, my = (normals[i0].y + normals[i1].y) * 0.5f;
    float d2 = mx * mx + my * my;
    if (d2 > 0.000001f) {
      float inv2 = std::min(1.0f / d2, 100.0f);
      mx *= inv2;
      my *= inv2;
    }
    mx *= half;
    my *= half;
    const ImVec2& p = outline[static_cast<size_t>(i1)];
    list.PrimWriteVtx(inside[static_cast<size_t>(i1)], uv, colour);
    list.PrimWriteVtx(v2(p.x - mx, p.y - my), uv, colour);
    list.PrimWriteVtx(v2(p.x + mx, p.y + my), uv, clear);
  }
  for (int p = 0; p < count; ++p) {
    const unsigned a = first + 3u * static_cast<unsigned>(p), b = first + 3u * static_cast<unsigned>((p + 1) % count);
    for (unsigned band = 0; band < 2; ++band) {
      for (unsigned idx : {a + band, a + band + 1, b + band + 1, a + band, b + band + 1, b + band})
        list.PrimWriteIdx(static_cast<ImDrawIdx>(idx));
    }
  }
}

}  // namespace

unsigned to_u32(glm::vec4 c) {
  auto byte = [](float f) { return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

void gradient_rect(ImDrawList& list, const Rect& r, float radius, glm::vec4 top, glm::vec4 bottom) {
  if (r.width <= 0.0f || r.height <= 0.0f || (top.a <= 0.0f && bottom.a <= 0.0f)) return;
  float rad = clamp_radius(r, radius);
  int first = list.VtxBuffer.Size;
  if (top == bottom) {
    list.AddRectFilled(v2(r.x, r.y), v2(r.x_max(), r.y_max()), to_u32(top), rad);
    return;
  }
  list.AddRectFilled(v2(r.x, r.y), v2(r.x_max(), r.y_max()), IM_COL32_WHITE, rad);
  shade_vertical(list, first, r.y, r.y_max(), top, bottom);
}

void border(ImDrawList& list, const Rect& r, float radius, float width, glm::vec4 colour) {
  if (width <= 0.0f || colour.a <= 0.0f) return;
  // Drawn inside the rectangle so neighbours do not overlap.
  float h = width * 0.5f;
  Rect in = r.inset(h, h, h, h);
  list.AddRect(v2(in.x, in.y), v2(in.x_max(), in.y_max()), to_u32(colour),
               std::max(0.0f, clamp_radius(r, radius) - h), 0, width);
}

void soft_shadow(ImDrawList& list, const Rect& r, float radius, float size, glm::vec4 colour, bool covered) {
  if (size <= 0.0f || colour.a <= 0.0f) return;
  // Each layer is blended over the whole shadow below the shape: on a software
  // rasteriser the layers cost more than the widget. Three look as soft as six did.
  // Under an opaque shape nothing of them shows: there each layer is only the ring
  // around the shape (a tenth of the pixels of a button's shadow).
  constexpr int kLayers = 3;
  float drop = size * 0.35f;
  const float rad = clamp_radius(r, radius);
  for (int i = kLayers; i >= 1; --i) {
    float grow = size * static_cast<float>(i) / kLayers;
    glm::vec4 c = colour;
    c.a = colour.a * 1.6f / kLayers * (1.0f - static_cast<float>(i - 1) / kLayers);
    Rect s = r.inset(-grow, -grow, -grow + drop, -grow - drop);
    if (covered)
      rounded_ring(list, s, rad + grow, r.inset(1.0f, 1.0f, 1.0f, 1.0f), std::max(0.0f, rad - 1.0f), to_u32(c));
    else
      list.AddRectFilled(v2(s.x, s.y), v2(s.x_max(), s.y_max()), to_u32(c), rad + grow);
  }
}

void background(ImDrawList& list, const GuiStyle& style, const StyleLook& look, const Rect& r) {
  if (!look.has_background() && look.border_color.a <= 0.0f) return;
  if (look.has_background())
    soft_shadow(list, r, style.corner_radius, style.drop_shadow_size, style.drop_shadow,
                look.background_top.a >= 1.0f && look.background_bottom.a >= 1.0f);
  gradient_rect(list, r, style.corner_radius, look.background_top, look.background_bottom);
  if (style.highlight.a > 0.0f && look.has_background()) {
    // Gloss: the upper part of the shape lit, fading out toward the middle.
    float inset = std::max(1.0f, style.border_width);
    Rect g = r.inset(inset, inset, inset, r.height * 0.45f);
    float rad = clamp_radius(r, style.corner_radius) - inset;
    if (g.height > 1.0f && g.width > 1.0f) {
      int first = list.VtxBuffer.Size;
      list.AddRectFilled(v2(g.x, g.y), v2(g.x_max(), g.y_max()), IM_COL32_WHITE,
                         std::max(0.0f, std::min(rad, 0.5f * g.width)), ImDrawFlags_RoundCornersTop);
      glm::vec4 clear = style.highlight;
      clear.a = 0.0f;
      shade_vertical(list, first, g.y, g.y_max(), style.highlight, clear);
    }
  }
  border(list, r, style.corner_radius, style.border_width, look.border_color);
}

glm::vec2 measure(const FontLibrary::Face& face, std::string_view text, float wrap_width) {
  thread_local std::vector<Line> lines;
  lay_out(face, text, wrap_width, lines);
  float w = 0.0f;
  for (auto& l : lines) w = std::max(w, l.width);
  return {w, face.line_height * static_cast<float>(lines.size())};
}

void text(ImDrawList& list, const FontLibrary::Face& face, const Rect& area, std::string_view str,
          const TextOptions& o) {
  if (str.empty() || !face.font || o.colour.a <= 0.0f) return;
  thread_local std::vector<Line> lines;
  lay_out(face, str, o.word_wrap ? area.width : 0.0f, lines);
  float line_height = face.line_height;
  float total = line_height * static_cast<float>(lines.size());
  int column = static_cast<int>(o.alignment) % 3;  // left, centre, right
  int row = static_cast<int>(o.alignment) / 3;     // upper, middle, lower
  float y = row == 0 ? area.y : row == 1 ? area.y + (area.height - total) * 0.5f : area.y_max() - total;
  if (o.mirrored_in_right_to_left && texts().right_to_left() && column != 1) column = 2 - column;
  float shadow = std::max(1.0f, std::round(face.em * o.shadow_distance));
  unsigned colour = to_u32(o.colour);
  unsigned shadow_colour = to_u32(o.shadow);
  for (auto& l : lines) {
    float x = column == 0 ? area.x : column == 1 ? area.x + (area.width - l.width) * 0.5f
                                                  : area.x_max() - l.width;
    ImVec2 p(std::floor(x + 0.5f), std::floor(y + 0.5f));
    if (l.begin != l.end) {
      if (o.shadow.a > 0.0f)
        list.AddText(face.font, face.line_height, ImVec2(p.x + shadow, p.y + shadow), shadow_colour, l.begin, l.end);
      list.AddText(face.font, face.line_height, p, colour, l.begin, l.end);
    }
    y += line_height;
  }
}

Rect text_block(const FontLibrary::Face& face, const Rect& area, std::string_view str, const TextOptions& o) {
  if (str.empty() || !face.font) return {};
  thread_local std::vector<Line> lines;
  lay_out(face, str, o.word_wrap ? area.width : 0.0f, lines);
  const float total = face.line_height * static_cast<float>(lines.size());
  int column = static_cast<int>(o.alignment) % 3;
  if (o.mirrored_in_right_to_left && texts().right_to_left() && column != 1) column = 2 - column;
  const int row = static_cast<int>(o.alignment) / 3;
  const float y = row == 0 ? area.y : row == 1 ? area.y + (area.height - total) * 0.5f : area.y_max() - total;
  float x0 = 1e9f, x1 = -1e9f;
  for (const Line& l : lines) {
    const float x = column == 0 ? area.x : column == 1 ? area.x + (area.width - l.width) * 0.5f : area.x_max() - l.width;
    x0 = std::min(x0, x), x1 = std::max(x1, x + l.width);
  }
  return x1 < x0 ? Rect{} : Rect{x0, y, x1 - x0, total};
}

}  // namespace engine::paint
