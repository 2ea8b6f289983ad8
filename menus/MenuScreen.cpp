/*
 * Gives the front-end screens their common geometry, font sizing, click sound and skins.
 * Rectangles are worked out from the live screen size on each call, so a resized window is
 * followed on the next pass. Skins are built on first request and kept in one cache, so a style
 * changed through one pointer shows for every holder of that skin.
 */
#include "menus/MenuScreen.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/device/device.h"
#include "engine/gui/reading_side.h"
#include "shell/Layout.h"

namespace quendal::menu {

int screen_width(const engine::Engine& e) {
  if (auto* d = e.services.get<engine::Device>()) return d->screen_width();
  if (auto* g = e.services.get<engine::Gui>()) return g->screen_width();
  return 1024;
}

int screen_height(const engine::Engine& e) {
  if (auto* d = e.services.get<engine::Device>()) return d->screen_height();
  if (auto* g = e.services.get<engine::Gui>()) return g->screen_height();
  return 768;
}

engine::Gui* gui(const engine::Engine& e) { return e.services.get<engine::Gui>(); }

engine::Rect frac(const engine::Engine& e, float fx, float fy, float fw, float fh) {
  ScreenRect r = fraction_rect(screen_width(e), screen_height(e), fx, fy, fw, fh);
  return {r.x, r.y, r.width, r.height};
}

engine::Rect reading_frac(const engine::Engine& e, float fx, float fy, float fw, float fh) {
  return engine::reading_side(frac(e, fx, fy, fw, fh), static_cast<float>(screen_width(e)));
}

void set_font(engine::Skin& skin, std::string_view style, float scale, float factor) {
  skin.style(style).font_size = style_font_size(scale, factor);
}

engine::SoundPlayer& add_click_player(engine::GameObject& object, engine::ClipPtr clip, float volume) {
  auto& p = object.add<engine::SoundPlayer>();
  p.loop = false;
  p.play_on_awake = false;
  p.clip = std::move(clip);
  p.volume = volume;
  return p;
}

namespace {

// Never returns null: on failure the plain skin takes the file's place, and the caller caches it,
// so the file is not tried again.
std::unique_ptr<engine::Skin> read_skin(const std::string& file_name) {
  std::string error;
  auto skin = engine::Skin::load(engine::content_path("menus/skins") / (file_name + ".json"), &error);
  if (!skin) {
    engine::Log::warn("menus", "skin \"" + file_name + "\": " + error + "; using the plain one");
    return std::make_unique<engine::Skin>(engine::Skin::built_in());
  }
  return std::make_unique<engine::Skin>(std::move(*skin));
}

}  // namespace

// Entries are never removed and each skin has its own allocation, so returned pointers stay valid
// as the map grows.
engine::Skin* menu_skin(std::string_view name) {
  static std::map<std::string, std::unique_ptr<engine::Skin>, std::less<>> skins;
  if (auto it = skins.find(name); it != skins.end()) return it->second.get();
  std::string key(name);
  std::unique_ptr<engine::Skin> skin;
  // "store_normal" loses its six-character prefix and copies "menu_normal", loading that first if
  // needed. The copy is separate: later font changes to either skin do not reach the other.
  if (key.rfind("store_", 0) == 0) {
    // The car store's skins: the menu skin of the same size with monospaced details.
    skin = std::make_unique<engine::Skin>(*menu_skin("menu_" + key.substr(6)));
    skin->name = key;
    engine::GuiStyle& box = skin->style("Box");
    box.font_family = "DejaVuSansCondensed-Bold";
    box.word_wrap = false;  // the detail lines are laid out with spaces: never broken
    box.alignment = engine::TextAnchor::middle_left;
  } else {
    skin = read_skin(key);
  }
  return skins.emplace(key, std::move(skin)).first->second.get();
}

}  // namespace quendal::menu
