#pragma once
// What every front-end screen shares: the screen size, GUI rectangles in the fraction
// form, the style font sizes of the menu scale, the click player, and the two menu skins.
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/engine.h"
#include "engine/gui/gui.h"
#include "engine/gui/rect.h"
#include "engine/gui/skin.h"

namespace quendal::menu {

// The live screen size: the device's, else the GUI's, else the 1024 x 768 design screen.
int screen_width(const engine::Engine& e);
int screen_height(const engine::Engine& e);

// The GUI service, or nullptr when the program runs without one.
engine::Gui* gui(const engine::Engine& e);

// (W*fx, H*fy, W*fw, H*fh) on the current screen.
engine::Rect frac(const engine::Engine& e, float fx, float fy, float fw, float fh);
// The same for a control whose side follows the reading direction (back and next, what
// leads on): mirrored across the screen in a right-to-left language (engine/gui/reading_side.h).
engine::Rect reading_frac(const engine::Engine& e, float fx, float fy, float fw, float fh);

// Sets a style's font size to trunc(scale * factor).
void set_font(engine::Skin& skin, std::string_view style, float scale, float factor = 1.0f);

// A click player on `object`: no looping, not playing by itself, the clip at the volume.
engine::SoundPlayer& add_click_player(engine::GameObject& object, engine::ClipPtr clip, float volume);
inline void play(engine::SoundPlayer* player) {
  if (player) player->play();
}

// The front-end skins, read once from content/menus/skins/<name>.json and shared by every
// screen (each screen sets the font sizes it draws with in every pass). "menu_normal" and
// "menu_retina" dress the menus; "store_normal" and "store_retina" are the same with the
// car details left-aligned in a narrow face on one line each, so the spaced-out columns
// stay together. A skin that cannot be read is replaced by the GUI's built-in one, with
// one log line.
engine::Skin* menu_skin(std::string_view name);

}  // namespace quendal::menu
