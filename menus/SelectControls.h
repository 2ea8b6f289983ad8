#pragma once
// The control-selection screen: the tilt scheme ("More Precise but challenging", page 8)
// or the on-screen button scheme ("Less Precise but easy to play", page 9), one at a time
// as a large picture with a caption above and buttons below. It opens on the scheme stored
// now, says under the picture whether that page's scheme is the one chosen and what keys
// and pads do, and names under each button's caption what the button does. Leaving goes to the loading
// screen, which starts the level chosen earlier (or, opened from the options, back to the
// main menu).
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/gui/rect.h"
#include "engine/gui/skin.h"
#include "engine/text/texts.h"

namespace quendal {

class SelectControls : public engine::Component {
 public:
  engine::Skin* GuiskNormal = nullptr;
  engine::Skin* GuiskRetina = nullptr;
  engine::Skin* Guisk = nullptr;

  engine::ClipPtr D;
  float DVolume = 1;
  engine::SoundPlayer* DAudio = nullptr;

  std::string sel = engine::text_of("schemes.select");   // the tilt page's choose button
  std::string selA = engine::text_of("schemes.select");  // the button page's choose button
  engine::ObjectRef AccelButton;  // carries the tilt panel
  engine::ObjectRef ButtonBased;  // carries the button panel
  int Page = 8;  // 8 tilt page, 9 button page
  std::string LeaveTo = "Loading";  // the scene its leave and choose buttons load
  float warLabelFontSize = 40;

  void on_start() override;
  void on_gui() override;
  float getScale();

 private:
  engine::Routine StartUp();
  // A button with its caption, and under it, smaller, what it does (`says`).
  bool click(const engine::Rect& r, const std::string& text, const std::string& says,
             bool preferred = false);
  void draw_info(bool tilt);
  void show_button_page();
  void show_tilt_page();
  void leave();
};

}  // namespace quendal
