#include "engine/overlay/overlay.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_painter.h"
#include "engine/overlay/screen_image.h"
#include "engine/overlay/screen_text.h"

namespace engine {
namespace {

// Where the vertices from `first` on went: the glyphs (and shadow) of one text.
Rect glyph_extent(const ImDrawList& list, int first) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (int i = first; i < list.VtxBuffer.Size; ++i) {
    const ImDrawVert& v = list.VtxBuffer[i];
    x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
    x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
  }
  return x1 < x0 ? Rect{} : Rect{x0, y0, x1 - x0, y1 - y0};
}

// The size a screen text draws at: its own times the player's text size where the room
// holds it, else the largest between the two that the room holds.
int drawn_size(Gui& gui, ScreenText& t, float screen_h) {
  const int base = t.size();
  const float scale = gui.text_scale();
  if (scale <= 1.0f || base <= 0) return base;
  const std::string_view widest = t.plate_fit.empty() ? std::string_view(t.text) : std::string_view(t.plate_fit);
  ScreenText::Drawn key;
  key.base = base;
  key.scale = scale;
  key.screen = {gui.screen_width(), gui.screen_height()};
  key.offset = t.pixel_offset;
  key.room = t.room;
  key.text_hash = std::hash<std::string_view>{}(widest);
  key.size = t.drawn.size;
  if (t.drawn == key && key.size > 0) return key.size;

  const float w = static_cast<float>(key.screen.x);
  const glm::vec2 at{t.pixel_offset.x, screen_h - t.pixel_offset.y};
  const int column = static_cast<int>(t.anchor) % 3, row = static_cast<int>(t.anchor) / 3;
  // Up to the screen's edges from the anchor, less a margin.
  const float margin = 0.01f * std::min(w, screen_h);
  auto reach = [margin](int side, float from, float extent) {
    const float room = side == 0 ? extent - from : side == 1 ? 2.0f * std::min(from, extent - from) : from;
    return std::max(0.0f, room - 2.0f * margin);
  };
  glm::vec2 room{reach(column, at.x, w), reach(row, at.y, screen_h)};
  if (t.room.x > 0.0f) room.x = std::min(room.x, t.room.x);
  if (t.room.y > 0.0f) room.y = std::min(room.y, t.room.y);
  const bool plate = t.plate.a > 0.0f;
  room -= plate ? 2.0f * t.plate_padding : glm::vec2(0.0f);

  // Measured with the own size's face scaled (type scales with its size), so no face is
  // made for the sizes tried.
  const FontLibrary::Face face = gui.fonts().get(t.font.family, base);
  const glm::vec2 own = paint::measure(face, widest);
  const float em = face.em > 0.0f ? face.em : static_cast<float>(base);
  auto fits = [&](int size) {
    const glm::vec2 m = own * (static_cast<float>(size) / em);
    return m.x <= room.x + 0.5f && m.y <= room.y + 0.5f;
  };
  int lo = base, hi = std::max(base, static_cast<int>(std::lround(static_cast<float>(base) * scale)));
  if (fits(hi)) lo = hi;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  // The face found is measured as it is (its glyphs placed on whole pixels, its hinting
  // its own) and made smaller by what it stands out, until it fits.
  bool exact = true;
  for (int tries = 0; lo > base && tries < 4; ++tries) {
    const FontLibrary::Face found = gui.fonts().get(t.font.family, lo);
    exact = found.exact;
    const glm::vec2 m = paint::measure(found, widest);
    if (m.x <= room.x + 0.5f && m.y <= room.y + 0.5f) break;
    const float k = std::min(room.x / std::max(m.x, 1.0f), room.y / std::max(m.y, 1.0f));
    lo = std::max(base, std::min(lo - 1, static_cast<int>(std::floor(static_cast<float>(lo) * k))));
  }
  // A size the library has not baked yet stands in scaled for a frame: it is measured
  // again once it is baked.
  key.size = exact ? lo : 0;
  t.drawn = key;
  return lo;
}

}  // namespace

Overlay::~Overlay() { detach(); }

void Overlay::attach(Engine& engine) {
  if (engine_) detach();
  engine_ = &engine;
  engine.services.put<Overlay>(this);
  hook_target_ = std::make_shared<Overlay*>(this);
  engine.hooks.overlay.push_back([t = hook_target_] { if (*t) (*t)->build(); });
  engine.scenes.on_loaded.push_back([t = hook_target_](const std::string&) { if (*t) (*t)->next_scene(); });
}

void Overlay::next_scene() {
  ++scenes_;
  bool gl = SDL_GL_GetCurrentContext() != nullptr;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.scene + 1 < scenes_) {
      if (gl && it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void Overlay::detach() {
  release_gl();
  if (!engine_) return;
  if (engine_->services.get<Overlay>() == this) engine_->services.remove<Overlay>();
  *hook_target_ = nullptr;
  hook_target_.reset();
  engine_ = nullptr;
}

void Overlay::release_gl() {
  // Without a current context the textures went with it; only forget them.
  bool gl = SDL_GL_GetCurrentContext() != nullptr;
  for (auto& [key, t] : textures_)
    if (gl && t.id) glDeleteTextures(1, &t.id);
  textures_.clear();
}

void* Overlay::texture_for(const PictureRef& picture) {
  if (engine_->headless || !SDL_GL_GetCurrentContext())
    return const_cast<void*>(static_cast<const void*>(picture.get()));
  auto it = textures_.find(picture.get());
  if (it != textures_.end() && it->second.picture.lock() != picture) {
    // A new picture at the address of one that is gone.
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
    it = textures_.end();
  }
  if (it == textures_.end()) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture->pixels().data());
    // The smaller levels are made here rather than by glGenerateMipmap: a software GL
    // builds shaders for the blits that make them, tens of milliseconds on the first
    // frame a new screen shows.
    const Picture* from = picture.get();
    Picture level;
    for (int i = 1; std::max(from->width(), from->height()) > 1; ++i) {
      level = from->half_size();
      from = &level;
      glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width(), level.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.pixels().data());
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    it = textures_.emplace(picture.get(), Texture{picture, id}).first;
  }
  it->second.scene = scenes_;
  return reinterpret_cast<void*>(static_cast<intptr_t>(it->second.id));
}

void Overlay::forget_expired_textures() {
  bool gl = SDL_GL_GetCurrentContext() != nullptr;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.picture.expired()) {
      if (gl) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void Overlay::build() {
  images_drawn_ = texts_drawn_ = 0;
  if (!engine_) return;
  Gui* gui = engine_->services.get<Gui>();
  if (!gui) return;

  // The images and texts are listed again only when the world's components change; a
  // frame walks the list it has (no type casts, no new memory).
  if (listed_version_ != engine_->world.structure_version()) {
    listed_version_ = engine_->world.structure_version();
    listed_.clear();
    engine_->world.for_each_object([this](GameObject& o) {
      for (auto& c : o.components()) {
        int order = static_cast<int>(listed_.size());
        if (auto* image = dynamic_cast<ScreenImage*>(c.get())) listed_.push_back({0, order, image, nullptr});
        else if (auto* text = dynamic_cast<ScreenText*>(c.get())) listed_.push_back({0, order, nullptr, text});
      }
    });
  }
  std::vector<Element>& elements = elements_;
  elements.clear();
  for (const Element& e : listed_) {
    Component* c = e.image ? static_cast<Component*>(e.image) : static_cast<Component*>(e.text);
    const GameObject& o = c->object();
    if (!c->enabled || o.destroy_pending() || !o.active()) continue;
    elements.push_back({e.image ? e.image->depth : e.text->depth, e.order, e.image, e.text});
  }
  // By depth, equal depths in creation order (std::sort with the order as the tie-break:
  // a stable sort would ask for a buffer every frame).
  std::sort(elements.begin(), elements.end(), [](const Element& a, const Element& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
  });

  ImDrawList& list = gui->overlay_layer();
  float screen_h = static_cast<float>(gui->screen_height());
  for (const Element& e : elements) {
    if (!gui->painting) {
      // Nothing is painted, but a text keeps its layout for the screen it is on.
      const glm::ivec2 screen{gui->screen_width(), gui->screen_height()};
      if (e.text && e.text->layout && e.text->laid_out_for != screen) e.text->lay_out(screen);
      continue;
    }
    if (ScreenImage* im = e.image) {
      if (!im->picture || im->picture->empty() || im->width == 0.0f || im->height == 0.0f) continue;
      void* texture = texture_for(im->picture);
      glm::vec4 tint = glm::min(im->color * 2.0f, glm::vec4(1.0f));
      if (tint.a <= 0.0f) continue;
      list.AddImage(texture, ImVec2(im->x, screen_h - (im->y + im->height)), ImVec2(im->x + im->width, screen_h - im->y),
                    ImVec2(0, 0), ImVec2(1, 1), paint::to_u32(tint));
      if (im->pressable)
        gui->record_screen_picture({im->x, screen_h - (im->y + im->height), im->width, im->height}, im->object().name());
      ++images_drawn_;
    } else if (ScreenText* t = e.text) {
      const glm::ivec2 screen{gui->screen_width(), gui->screen_height()};
      if (t->layout && t->laid_out_for != screen) t->lay_out(screen);
      if (t->text.empty()) continue;
      FontLibrary::Face face = gui->fonts().get(t->font.family, drawn_size(*gui, *t, screen_h));
      // The anchor point lies on the matching corner or edge of the text's block.
      constexpr float kRoom = 100000.0f;
      int column = static_cast<int>(t->anchor) % 3, row = static_cast<int>(t->anchor) / 3;
      glm::vec2 at{t->pixel_offset.x, screen_h - t->pixel_offset.y};
      Rect area{at.x - kRoom * 0.5f * static_cast<float>(column), at.y - kRoom * 0.5f * static_cast<float>(row), kRoom, kRoom};
      paint::TextOptions options;
      options.alignment = t->anchor;
      options.mirrored_in_right_to_left = false;  // placed by its anchor
      options.colour = t->color;
      options.shadow = t->shadow;
      options.shadow.a *= t->color.a;
      if (t->plate.a > 0.0f) {
        Rect block = paint::text_block(face, area, t->plate_fit.empty() ? t->text : t->plate_fit, options);
        block = block.inset(-t->plate_padding.x, -t->plate_padding.x, -t->plate_padding.y, -t->plate_padding.y);
        paint::gradient_rect(list, block, block.height * 0.3f, t->plate, t->plate);
      }
      const int first = list.VtxBuffer.Size;
      paint::text(list, face, area, t->text, options);
      gui->record_screen_text(glyph_extent(list, first), paint::text_block(face, area, t->text, options), t->text,
                              static_cast<float>(face.em));
      ++texts_drawn_;
    }
  }
  forget_expired_textures();
}

}  // namespace engine
