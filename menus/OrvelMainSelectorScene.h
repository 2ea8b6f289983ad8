#pragma once
// The main menu of "MenuReal": the title page ("Start Game", "Options", "Credits"), the
// options page leading to the audio, controls and graphics pages, and the credits. The
// settings live in the preference store, where the race and the sound players read them.
#include <string>
#include <vector>

#include "audio/MenuMusicDestroyer.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_player.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/device/device.h"
#include "engine/gui/skin.h"
#include "menus/AccessPage.h"
#include "menus/KeyBindingsPage.h"
#include "shell/LanguageChoice.h"
#include "shell/SpeedUnit.h"

namespace quendal {

class OrvelMainSelectorScene : public engine::Component {
 public:
  engine::Skin* GuiskNormal = nullptr;
  engine::Skin* GuiskRetina = nullptr;
  engine::Skin* Guisk = nullptr;  // the skin in use, chosen at start

  int Page = 1;  // 1 title, 2 options, 3 audio, 4 controls, 5 graphics, 6 credits, 7 language,
                // 8 accessibility, 9 keys and buttons
  float hSliderValue = 1.2f;  // steering sensitivity, 0.1 to 3
  float TiltDeadZone = 0.0f;  // sideways g that still reads straight, 0 to 0.3
  float TiltCurve = 1.0f;     // tilt response exponent, 1 (straight) to 3
  int GhostCar = 1;           // 1: later races show the best run's ghost; 0: they do not
  SpeedUnit SpeedIn = SpeedUnit::mph;  // the unit the race's speed reads in
  float MusicV = 1;
  float MusicV_temp = 1;  // the music volume last stored, to see the slider move
  float AudioV = 1;
  float AudioV_temp = 1;
  float AntiAliasing = 0;  // graphics position 0 to 4.2; its whole part is the tier
  int AntiAliasing_read = 0;  // the tier last read from or written to the store
  std::string graphicsV;   // the tier's name

  engine::ClipPtr D;  // button click
  float DVolume = 1;
  engine::SoundPlayer* DAudio = nullptr;

  engine::ObjectRef MainA;                               // the menu music object
  engine::ComponentRef<MenuMusicDestroyer> m_Car;        // its player
  float warLabelFontSize = 40;

  void on_start() override;
  void update() override;
  void on_destroy() override;
  void on_gui() override;

  // The settings page's "Calibrate" was pressed lately: the page says so.
  bool calibrated_note_shown() const;

  void SaveAll();
  static float Convert(float x);
  float getScale();

  // The tier of a graphics position: its name and the engine quality level it stands for.
  struct Tier {
    const char* name;
    int level;
  };
  static Tier tier_of(float position);

 private:
  void ChangeVolume();
  // The graphics position from the stored tier.
  void read_tier();
  // What a button is to the keyboard and gamepad focus.
  enum class Role { plain, preferred, back };
  bool Button(float fx, float fy, float fw, float fh, const std::string& text, Role role = Role::plain);
  void Title(const std::string& text);
  void TitlePage(float s);
  void OptionsPage(float s);
  void AudioPage(float s);
  void SetSliderPageFonts(float s);
  void ControlsPage(float s);
  void TiltControls(float s);
  void Calibrate();
  void SpeedUnitButton();
  void GraphicsPage(float s);
  void CreditsPage(float s);
  void LanguagePage(float s);
  void AccessibilityPage(float s);
  std::vector<LanguageEntry> languages_;  // read when the language page first shows
  void KeyBindings(float s);
  KeyBindingsPage key_bindings_;
  bool key_bindings_open_ = false;  // read from the store since the page last showed
  bool BackToOptions();

  // The display cars of the title page: they stand aside on the settings pages, where
  // they showed through the labels and sliders.
  std::vector<engine::ObjectRef> display_cars_;
  AccessPage access_;
  float calibrated_until_ = -1.0f;  // game time the calibration's note shows until

  // The title page's "Quit": where the platform offers one (a desktop window).
  bool desktop_quit_ = engine::Device::offers_quit();
};

}  // namespace quendal
