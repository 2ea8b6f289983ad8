#pragma once
// The "Access" page of Options: switches for driving with one hand (the car accelerates by
// itself, a steering assist in bends), a steadier camera, the rumble, and the size of every
// text. Each change is stored at once, so nothing chosen here is lost however the menu is
// left. Laid out as a grid of switches over the text-size slider; a row is one entry in
// `rows()`.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/gui/skin.h"
#include "shell/AccessSettings.h"

namespace engine {
class PrefStore;
}

namespace quendal {

class AccessPage {
 public:
  // One press-to-change entry of the grid: the focus name it keeps while its caption
  // changes, its caption now, and what a press does (the page stores the settings after).
  struct Row {
    const char* focus;
    std::function<std::string()> caption;
    std::function<void()> press;
  };

  // Reads the stored settings; called as the page opens.
  void open(const engine::PrefStore& prefs);
  // Draws the grid and the slider below the page's title; `click` plays on every press.
  void draw(engine::Engine& e, engine::Skin& skin, float scale, engine::SoundPlayer* click, engine::PrefStore& prefs);

  const AccessSettings& settings() const { return settings_; }
  // "Keys and buttons" was pressed in this pass: the key binding page is to open (asked
  // once, then forgotten).
  bool take_key_bindings_request() { return std::exchange(key_bindings_asked_, false); }

 private:
  std::vector<Row> rows();
  void store(engine::PrefStore& prefs) const;

  AccessSettings settings_;
  bool key_bindings_asked_ = false;
};

}  // namespace quendal
