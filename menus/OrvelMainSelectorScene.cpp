#include "menus/OrvelMainSelectorScene.h"

#include <algorithm>
#include <cmath>

#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/text/number_text.h"
#include "engine/text/texts.h"
#include "menus/GameLinks.h"
#include "menus/MenuScenes.h"
#include "menus/MenuScreen.h"
#include "shell/TiltSettings.h"
#include "shell/DisplaySettings.h"
#include "shell/GameServices.h"
#include "shell/LanguageChoice.h"
#include "shell/Layout.h"
#include "shell/SceneNames.h"

namespace quendal {

using menu::frac;
using menu::set_font;

void OrvelMainSelectorScene::on_start() {
  engine::Engine& e = engine();
  e.clock.set_time_rate(1.0f);
  Guisk = choose_by_width(menu::screen_width(e), GuiskNormal, GuiskRetina);

  auto& store = prefs(*this);
  hSliderValue = store.has_key("Accelerometer") ? store.get_float("Accelerometer") : 1.2f;
  MusicV = store.has_key("MusicV") ? store.get_float("MusicV") : 1.0f;
  AudioV = DVolume = store.has_key("AudioV") ? store.get_float("AudioV") : 1.0f;
  const TiltSettings tilt = TiltSettings::from_prefs(store);
  TiltDeadZone = tilt.dead_zone;
  TiltCurve = tilt.curve;
  GhostCar = store.has_key("GhostCar") ? (store.get_int("GhostCar") != 0 ? 1 : 0) : 1;
  SpeedIn = speed_unit(store);
  for (const char* side : {"Podium Left", "Podium Right"})
    for (const char* part : {"", " Rim", " Turntable"})
      if (engine::GameObject* o = world().find(std::string(side) + part)) display_cars_.push_back(o->ref());

  DAudio = &menu::add_click_player(object(), D, DVolume);

  if (engine::GameObject* music = world().find_with_tag("MenuMusic")) {
    MainA = music->ref();
    m_Car = {MainA, music->get<MenuMusicDestroyer>()};
  }
  // The stored tier; the quality itself was applied by the boot.
  read_tier();
}

// A wait for a key on the binding page ends with the menu, so the next screen's keys
// reach it.
void OrvelMainSelectorScene::on_destroy() { key_bindings_.close(engine()); }

void OrvelMainSelectorScene::update() {
  const bool shown = Page == 1 || Page == 6;
  for (const engine::ObjectRef& r : display_cars_)
    if (engine::GameObject* o = r.get()) o->set_active(shown);
}

bool OrvelMainSelectorScene::calibrated_note_shown() const {
  return Page == 4 && engine().clock.time() < calibrated_until_;
}

void OrvelMainSelectorScene::read_tier() {
  AntiAliasing_read = prefs(*this).get_int("AntiAliasing");
  AntiAliasing = static_cast<float>(AntiAliasing_read);
}

float OrvelMainSelectorScene::Convert(float x) { return engine::round_hundredths_half_even(x); }

float OrvelMainSelectorScene::getScale() {
  warLabelFontSize = menu_scale(type_width(menu::screen_width(engine()), menu::screen_height(engine())));
  return warLabelFontSize;
}

OrvelMainSelectorScene::Tier OrvelMainSelectorScene::tier_of(float position) {
  // The one table the boot uses too.
  const float whole = std::isfinite(position) ? std::clamp(std::floor(position), -1.0f, 5.0f) : 0.0f;
  GraphicsTier t = graphics_tier(static_cast<int>(whole));
  // The name in the player's language (the English one where the table has none).
  static constexpr const char* kTierKeys[] = {"graphics.tier0", "graphics.tier1", "graphics.tier2",
                                             "graphics.tier3", "graphics.tier4"};
  const std::string& name = engine::text_of(kTierKeys[std::clamp(t.tier, 0, 4)]);
  return {name.empty() ? t.name : name.c_str(), t.level};
}

void OrvelMainSelectorScene::SaveAll() {
  auto& store = prefs(*this);
  store.set_float("Accelerometer", hSliderValue);
  store.set_float("MusicV", MusicV);
  store.set_float("AudioV", AudioV);
  // The tier only when it was moved here: on a first run the quality measured while the
  // menu shows is stored meanwhile, and the tier read before it must not overwrite it.
  if (const int tier = static_cast<int>(std::trunc(AntiAliasing)); tier != AntiAliasing_read) {
    store.set_int("AntiAliasing", tier);
    AntiAliasing_read = tier;
  }
  store.set_float(TiltSettings::kDeadZone, TiltDeadZone);
  store.set_float(TiltSettings::kCurve, TiltCurve);
  store.set_int("GhostCar", GhostCar);
  store.save();
}

void OrvelMainSelectorScene::ChangeVolume() {
  if (MenuMusicDestroyer* music = m_Car.get()) music->ChangeVolume();
}

bool OrvelMainSelectorScene::Button(float fx, float fy, float fw, float fh, const std::string& text, Role role) {
  engine::Gui& g = *menu::gui(engine());
  g.next.default_focus = role == Role::preferred;
  g.next.back = role == Role::back;
  if (!g.button(frac(engine(), fx, fy, fw, fh), text)) return false;
  menu::play(DAudio);
  return true;
}

void OrvelMainSelectorScene::Title(const std::string& text) {
  // Centred across the screen; its text keeps inside it, which a long title at a larger
  // text size would otherwise pass.
  menu::gui(engine())->label(frac(engine(), -0.1f, -0.01f, 1.2f, 0.15f), text,
                             frac(engine(), 0.02f, -0.01f, 0.96f, 0.15f));
}

bool OrvelMainSelectorScene::BackToOptions() {
  // Inside the screen's bottom edge (at 0.88 h and 0.14 h tall it ran off it).
  if (!Button(0.31f, 0.86f, 0.4f, 0.12f, engine::text_of("common.back"), Role::back)) return false;
  SaveAll();
  ChangeVolume();
  Page = 2;
  return true;
}

void OrvelMainSelectorScene::on_gui() {
  engine::Gui* g = menu::gui(engine());
  if (!g || !Guisk) return;
  g->set_skin(Guisk);
  float s = getScale();
  switch (Page) {
    case 1: TitlePage(s); break;
    case 2: OptionsPage(s); break;
    case 3: AudioPage(s); break;
    case 4: ControlsPage(s); break;
    case 5: GraphicsPage(s); break;
    case 6: CreditsPage(s); break;
    case 7: LanguagePage(s); break;
    case 8: AccessibilityPage(s); break;
    case 9: KeyBindings(s); break;
    default: break;
  }
}

void OrvelMainSelectorScene::TitlePage(float s) {
  set_font(*Guisk, "Button", s, 1.2f);
  if (Button(0.25f, 0.22f, 0.5f, 0.15f, engine::text_of("main.start_game"), Role::preferred)) {
    SaveAll();
    engine().scenes.load(scenes::kLevelList);
    return;
  }
  if (Button(0.25f, 0.41f, 0.5f, 0.15f, engine::text_of("main.options"))) Page = 2;
  if (Button(0.25f, 0.625f, 0.5f, 0.15f, engine::text_of("main.credits"))) Page = 6;
  if (desktop_quit_ && Button(0.25f, 0.835f, 0.5f, 0.13f, engine::text_of("main.quit"))) {
    // A desktop window has no system back button: the game offers its own way out.
    SaveAll();
    engine().quit_requested = true;
  }
}

void OrvelMainSelectorScene::OptionsPage(float s) {
  set_font(*Guisk, "Button", s);
  set_font(*Guisk, "Box", s, 1.1f);
  set_font(*Guisk, "Label", s, 1.1f);
  Title(engine::text_of("options.title"));
  struct Choice {
    float y;
    const char* key;
    int page;
  };
  // A fourth entry opens the control-scheme screen and a fifth switches the unit of the
  // race's speed, so the five share the band the three had.
  for (Choice c : {Choice{0.17f, "options.controls", 4}, Choice{0.3f, "options.graphics", 5},
                   Choice{0.43f, "options.audio", 3}, Choice{0.56f, "options.control_scheme", 0}}) {
    if (Button(0.27f, c.y, 0.48f, 0.12f, engine::text_of(c.key))) {
      SaveAll();
      ChangeVolume();
      if (c.page == 0) {
        engine().scenes.load(kSelectControlsFromMenuScene);
        return;
      }
      if (c.page == 5) read_tier();  // the slider starts where the store is now
      Page = c.page;
    }
  }
  SpeedUnitButton();
  // The accessibility page in the corner left of Back (drawn first: the focus walks the
  // bottom row from left to right).
  if (Button(0.01f, 0.86f, 0.24f, 0.12f, engine::text_of("options.access"))) {
    SaveAll();
    access_.open(prefs(*this));
    Page = 8;
  }
  if (Button(0.31f, 0.86f, 0.4f, 0.12f, engine::text_of("common.back"), Role::back)) {
    SaveAll();
    ChangeVolume();
    Page = 1;
  }
  // The language page, in the corner beside Back: found the same way in every language.
  if (Button(0.75f, 0.86f, 0.24f, 0.12f, engine::text_of("options.language"))) {
    SaveAll();
    Page = 7;
  }
}

// Miles or kilometres an hour on the race's speed label: each press switches, and the
// choice is stored at once. The focus stays on the button as its caption changes.
void OrvelMainSelectorScene::SpeedUnitButton() {
  menu::gui(engine())->next.focus_as = "speed unit";
  if (!Button(0.27f, 0.69f, 0.48f, 0.12f,
              engine::text_of(SpeedIn == SpeedUnit::kmh ? "options.speed_kmh" : "options.speed_mph")))
    return;
  SpeedIn = SpeedIn == SpeedUnit::kmh ? SpeedUnit::mph : SpeedUnit::kmh;
  auto& store = prefs(*this);
  store.set_int(kSpeedUnitKey, stored_speed_unit(SpeedIn));
  store.save();
}

void OrvelMainSelectorScene::AudioPage(float s) {
  engine::Gui& g = *menu::gui(engine());
  set_font(*Guisk, "Button", s);
  set_font(*Guisk, "Label", s, 1.1f);
  for (const char* style : {"musicSlider", "musicSliderThumb", "soundSliderThumb"}) set_font(*Guisk, style, s);
  Title(engine::text_of("audio.title"));

  MusicV = Convert(g.horizontal_slider(frac(engine(), 0.255f, 0.34f, 0.59f, 0.1f), MusicV, 0.0f, 1.0f,
                                       "musicSlider", "musicSliderThumb"));
  if (MusicV != MusicV_temp) {
    // The menu music follows the slider at once.
    MusicV_temp = MusicV;
    SaveAll();
    ChangeVolume();
  }
  g.label(frac(engine(), 0.01f, 0.33f, 0.24f, 0.1f), engine::text_of("audio.music"));
  g.label(frac(engine(), 0.85f, 0.33f, 0.14f, 0.1f), engine::format_local(MusicV * 100.0f));

  AudioV = Convert(g.horizontal_slider(frac(engine(), 0.255f, 0.54f, 0.59f, 0.1f), AudioV, 0.0f, 1.0f,
                                       "musicSlider", "soundSliderThumb"));
  if (AudioV != AudioV_temp) {
    // A click at the new volume lets the player hear the change.
    DVolume = AudioV;
    if (DAudio) DAudio->volume = AudioV;
    menu::play(DAudio);
    AudioV_temp = AudioV;
    SaveAll();
    ChangeVolume();
  }
  g.label(frac(engine(), 0.01f, 0.53f, 0.24f, 0.1f), engine::text_of("audio.fx"));
  g.label(frac(engine(), 0.85f, 0.53f, 0.14f, 0.1f), engine::format_local(AudioV * 100.0f));

  BackToOptions();
}

// The styles of the two pages with one slider (steering and graphics), sized for this pass.
void OrvelMainSelectorScene::SetSliderPageFonts(float s) {
  set_font(*Guisk, "Button", s);
  set_font(*Guisk, "Label", s, 1.1f);
  set_font(*Guisk, "Box", s, 1.1f);
  set_font(*Guisk, "musicSlider", s);
  set_font(*Guisk, "onOffSliderThumb", s);
}

// From the top: the sensitivity's label with its slider right under it, the dead zone and
// response curve (labels over their sliders), then "Calibrate" and the ghost switch with
// the calibration's note under them, and "Back". The sliders are stored with the
// sensitivity when the page is left; they are tall enough to take hold of on a 240-pixel
// window.
void OrvelMainSelectorScene::ControlsPage(float s) {
  engine::Gui& g = *menu::gui(engine());
  SetSliderPageFonts(s);
  Title(engine::text_of("controls.title"));
  g.label(frac(engine(), 0.06f, 0.13f, 0.69f, 0.1f), engine::text_of("controls.sensitivity"));
  g.label(frac(engine(), 0.79f, 0.13f, 0.2f, 0.1f), engine::format_local(hSliderValue * 50.0f));
  hSliderValue = Convert(g.horizontal_slider(frac(engine(), 0.1f, 0.235f, 0.8f, 0.12f), hSliderValue, 0.1f, 3.0f,
                                             "musicSlider", "onOffSliderThumb"));
  TiltControls(s);
  BackToOptions();
}

void OrvelMainSelectorScene::KeyBindings(float s) {
  if (!key_bindings_open_) {
    key_bindings_.open(engine());
    key_bindings_open_ = true;
  }
  if (key_bindings_.draw(engine(), *Guisk, s, DAudio)) {
    key_bindings_.close(engine());
    key_bindings_open_ = false;
    Page = 8;  // back to the accessibility page it was opened from
  }
}

void OrvelMainSelectorScene::TiltControls(float s) {
  engine::Gui& g = *menu::gui(engine());
  const engine::GuiStyle* label = Guisk->find("Label");
  engine::GuiStyle small = label ? *label : engine::GuiStyle{};
  small.font_size = style_font_size(s, 0.75f);
  small.word_wrap = false;
  // The labels end above the sliders' reach (a letter's tail must not touch it).
  g.label(frac(engine(), 0.06f, 0.375f, 0.41f, 0.06f),
          engine::text_format("controls.dead_zone", {engine::format_local(TiltDeadZone * 100.0f)}), small);
  TiltDeadZone = Convert(g.horizontal_slider(frac(engine(), 0.06f, 0.45f, 0.41f, 0.085f), TiltDeadZone, 0.0f,
                                             TiltSettings::kMaxDeadZone, "musicSlider", "onOffSliderThumb"));
  g.label(frac(engine(), 0.53f, 0.375f, 0.41f, 0.06f), engine::text_format("controls.curve", {engine::format_local(TiltCurve)}), small);
  TiltCurve = Convert(g.horizontal_slider(frac(engine(), 0.53f, 0.45f, 0.41f, 0.085f), TiltCurve, 1.0f,
                                          TiltSettings::kMaxCurve, "musicSlider", "onOffSliderThumb"));
  if (Button(0.06f, 0.59f, 0.3f, 0.11f, engine::text_of("controls.calibrate"))) Calibrate();
  // One name for the focus whatever the caption says, so a press leaves the focus on it.
  g.next.focus_as = "ghost car";
  if (Button(0.6f, 0.59f, 0.34f, 0.11f, GhostCar ? engine::text_of("controls.ghost_on") : engine::text_of("controls.ghost_off")))
    GhostCar = GhostCar ? 0 : 1;
  if (calibrated_note_shown()) {
    engine::GuiStyle note = small;
    note.word_wrap = true;  // two lines where one does not fit
    g.label(frac(engine(), 0.04f, 0.71f, 0.92f, 0.13f), engine::text_of("controls.calibrated"), note);
  }
}

// The way the device is held now becomes straight ahead.
void OrvelMainSelectorScene::Calibrate() {
  auto* input = engine().services.get<engine::Input>();
  if (!input) return;
  auto& store = prefs(*this);
  TiltSettings::calibrate(store, input->acceleration());
  store.save();
  calibrated_until_ = engine().clock.time() + 3.0f;  // the page says it is done
}

void OrvelMainSelectorScene::GraphicsPage(float s) {
  engine::Gui& g = *menu::gui(engine());
  SetSliderPageFonts(s);
  Title(engine::text_of("graphics.title"));
  AntiAliasing = Convert(g.horizontal_slider(frac(engine(), 0.05f, 0.3f, 0.9f, 0.22f), AntiAliasing, 0.0f, 4.2f,
                                             "musicSlider", "onOffSliderThumb"));
  Tier tier = tier_of(AntiAliasing);
  graphicsV = tier.name;
  // In force at once, for the rest of the run; stored when the page is left.
  apply_quality_level(engine(), tier.level);
  g.label(frac(engine(), 0.3f, 0.55f, 0.4f, 0.15f), graphicsV);
  BackToOptions();
}

// Every language the game has, each by its own name, so a player finds theirs whatever
// the game speaks now; the one in use is marked. A choice is in force at once.
void OrvelMainSelectorScene::LanguagePage(float s) {
  set_font(*Guisk, "Button", s);
  set_font(*Guisk, "Label", s, 1.1f);
  Title(engine::text_of("language.title"));
  if (languages_.empty()) languages_ = game_languages();
  // Each name in its own script, whatever the game speaks: the fonts take the few glyphs
  // of the names from the small faces cut for them (they stay baked after the page).
  std::vector<engine::FontLibrary::ForeignText> names;
  for (const LanguageEntry& l : languages_) names.push_back({l.code, l.name, l.name_font, l.name_font_bold});
  menu::gui(engine())->fonts().set_foreign_texts(std::move(names));
  const std::string& now = engine::texts().language();
  const int rows = std::max(1, static_cast<int>((languages_.size() + 1) / 2));
  const float step = 0.70f / static_cast<float>(rows);
  for (size_t i = 0; i < languages_.size(); ++i) {
    const LanguageEntry& l = languages_[i];
    const float x = i % 2 == 0 ? 0.08f : 0.52f, y = 0.15f + step * static_cast<float>(i / 2);
    const std::string caption = l.code == now ? "[ " + l.name + " ]" : l.name;
    if (Button(x, y, 0.4f, step * 0.88f, caption, l.code == now ? Role::preferred : Role::plain))
      choose_language(prefs(*this), l.code);
  }
  if (Button(0.31f, 0.88f, 0.4f, 0.12f, engine::text_of("common.back"), Role::back)) Page = 2;
}

void OrvelMainSelectorScene::AccessibilityPage(float s) {
  set_font(*Guisk, "Label", s, 1.1f);
  Title(engine::text_of("access.title"));
  access_.draw(engine(), *Guisk, s, DAudio, prefs(*this));
  if (access_.take_key_bindings_request()) {
    Page = 9;
    return;
  }
  set_font(*Guisk, "Button", s);
  BackToOptions();
}

void OrvelMainSelectorScene::CreditsPage(float s) {
  engine::Gui& g = *menu::gui(engine());
  set_font(*Guisk, "Label", s, 1.1f);
  set_font(*Guisk, "Box", s, 1.1f);
  set_font(*Guisk, "Button", s, 1.2f);
  g.box(frac(engine(), 0.15f, 0.2f, 0.7f, 0.25f), engine::text_of("credits.text"));
  if (Button(0.25f, 0.49f, 0.5f, 0.16f, engine::text_of("credits.follow"))) {
    if (auto* device = engine().services.get<engine::Device>(); device && !game_links().developer_page.empty())
      device->open_url(game_links().developer_page);
  }
  if (Button(0.31f, 0.84f, 0.4f, 0.14f, engine::text_of("common.back"), Role::back)) Page = 1;
}

}  // namespace quendal
