// The main menu: its pages and their buttons, the settings it reads and stores, the menu
// music following the volume slider, the quality tiers, and the credits' address.
#include <algorithm>
#include <array>
#include <vector>

#include <imgui.h>

#include "audio/MenuMusicDestroyer.h"
#include "engine/text/text_shaper.h"
#include "engine/text/texts.h"
#include "engine/render/quality_level.h"
#include "menus/GameLinks.h"
#include "menus/OrvelMainSelectorScene.h"
#include "shell/LanguageChoice.h"
#include "tests/gui/languages.h"
#include "tests/menus/MenuFixture.h"

using quendal::OrvelMainSelectorScene;
using quendal::testing::MenuFixture;

namespace {

class MainMenu : public MenuFixture {
 protected:
  OrvelMainSelectorScene& open() {
    load("MenuReal");
    frames(2);
    auto* m = find<OrvelMainSelectorScene>("MainMenu");
    EXPECT_NE(m, nullptr);
    return *m;
  }
  MenuMusicDestroyer* music() {
    engine::GameObject* o = e->world.find_with_tag("MenuMusic");
    return o ? o->get<MenuMusicDestroyer>() : nullptr;
  }
  void back() { tap_frac(0.31f, 0.86f, 0.4f, 0.12f); }
  // Drags a slider's thumb from where it is to a fraction of the track.
  void slide(const engine::Rect& track, float from, float to, float thumb) {
    float travel = track.width - thumb;
    glm::vec2 a{track.x + thumb * 0.5f + from * travel, track.y + track.height * 0.5f};
    glm::vec2 b{track.x + thumb * 0.5f + to * travel, a.y};
    drag(a, b);
  }
  float thumb_width(const char* style) {
    return gui->skin().find(style) ? gui->skin().find(style)->fixed_width : 0.0f;
  }
};

TEST_F(MainMenu, StartUpReadsTheSettingsOrFallsBack) {
  // The first row stores nothing, so its numbers are the fallbacks: sensitivity 1.2, both volumes
  // 1 and tier 0. The second row differs from them in every value, so a setting that was not read
  // would show.
  struct Case {
    bool stored;
    float accel, music, audio;
    int quality;
  } cases[] = {{false, 1.2f, 1.0f, 1.0f, 0}, {true, 2.5f, 0.3f, 0.7f, 3}};
  for (auto c : cases) {
    store->set_float("Accelerometer", 0);  // replaced or removed below
    for (const char* k : {"Accelerometer", "MusicV", "AudioV", "AntiAliasing"}) store->delete_key(k);
    if (c.stored) {
      store->set_float("Accelerometer", c.accel);
      store->set_float("MusicV", c.music);
      store->set_float("AudioV", c.audio);
      store->set_int("AntiAliasing", c.quality);
    }
    // Stopped beforehand, so the rate of 1 checked below can only come from opening the menu.
    e->clock.set_time_rate(0.0f);
    auto& m = open();
    EXPECT_EQ(e->clock.time_rate(), 1.0f);
    EXPECT_EQ(m.Page, 1);
    EXPECT_FLOAT_EQ(m.hSliderValue, c.accel);
    EXPECT_FLOAT_EQ(m.MusicV, c.music);
    EXPECT_FLOAT_EQ(m.AudioV, c.audio);
    EXPECT_FLOAT_EQ(m.DVolume, c.audio);
    ASSERT_NE(m.DAudio, nullptr);
    EXPECT_FLOAT_EQ(m.DAudio->volume, c.audio);
    EXPECT_FLOAT_EQ(m.AntiAliasing, static_cast<float>(c.quality));
    EXPECT_TRUE(m.m_Car) << "the menu backdrop made the menu music and the menu found it";
  }
}

TEST_F(MainMenu, PagesLeadWhereTheirButtonsSay) {
  auto& m = open();
  tap_frac(0.25f, 0.41f, 0.5f, 0.15f);  // Options
  EXPECT_EQ(m.Page, 2);
  struct Step {
    float y;
    int page;
  } steps[] = {{0.17f, 4}, {0.3f, 5}, {0.43f, 3}};
  for (auto s : steps) {
    tap_frac(0.27f, s.y, 0.48f, 0.12f);
    EXPECT_EQ(m.Page, s.page);
    back();
    EXPECT_EQ(m.Page, 2) << "Back of page " << s.page;
  }
  back();
  EXPECT_EQ(m.Page, 1);
  tap_frac(0.25f, 0.625f, 0.5f, 0.15f);  // Credits
  EXPECT_EQ(m.Page, 6);
  tap_frac(0.31f, 0.84f, 0.4f, 0.14f);  // its Back
  EXPECT_EQ(m.Page, 1);
  EXPECT_EQ(e->scenes.current(), "MenuReal");
  tap_frac(0.25f, 0.41f, 0.5f, 0.15f);  // Options
  tap_frac(0.27f, 0.56f, 0.48f, 0.12f);  // Control Scheme
  EXPECT_EQ(e->scenes.current(), "SelectControlsMenu");
}

TEST_F(MainMenu, ButtonsClickAndOptionsButtonsStoreTheSettings) {
  auto& m = open();
  tap_frac(0.25f, 0.41f, 0.5f, 0.15f);  // Options
  EXPECT_TRUE(m.DAudio->is_playing()) << "every press plays the click";
  m.hSliderValue = 2.0f;
  m.MusicV = 0.25f;
  m.AudioV = 0.75f;
  m.AntiAliasing = 3.6f;
  tap_frac(0.27f, 0.3f, 0.48f, 0.12f);  // Graphics: stores before changing the page
  engine::PrefStore d = disk();
  EXPECT_FLOAT_EQ(d.get_float("Accelerometer"), 2.0f);
  EXPECT_FLOAT_EQ(d.get_float("MusicV"), 0.25f);
  EXPECT_FLOAT_EQ(d.get_float("AudioV"), 0.75f);
  EXPECT_EQ(d.get_int("AntiAliasing"), 3) << "the tier, truncated";
  EXPECT_FLOAT_EQ(music()->DVolume, 0.25f) << "the menu music re-read its volume";
}

TEST_F(MainMenu, StartGameStoresTheSettingsAndOpensTheLevelList) {
  auto& m = open();
  // Differs from the fallback of 1.2, so finding 0.5 on disk proves that the field itself was
  // stored.
  m.hSliderValue = 0.5f;
  tap_frac(0.25f, 0.22f, 0.5f, 0.15f);
  EXPECT_EQ(e->scenes.current(), "StoreLevelReal");
  EXPECT_FLOAT_EQ(disk().get_float("Accelerometer"), 0.5f);
}

TEST_F(MainMenu, AQualityStoredWhileTheMenuShowsIsKeptByItsButtons) {
  // A first run measures its graphics quality on the main menu and stores it while the
  // menu shows: leaving by any button must keep it, and the Graphics page starts on it.
  struct Way {
    const char* what;
    std::vector<std::array<float, 4>> taps;
  };
  const Way ways[] = {
      {"Start Game", {{0.25f, 0.22f, 0.5f, 0.15f}}},
      {"Options, Graphics, Back, Back", {{0.25f, 0.41f, 0.5f, 0.15f}, {0.27f, 0.3f, 0.48f, 0.12f},
                                         {0.31f, 0.88f, 0.4f, 0.14f}, {0.31f, 0.88f, 0.4f, 0.14f}}},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    store->set_int("AntiAliasing", 2);
    store->save();
    auto& m = open();
    store->set_int("AntiAliasing", 1);  // what the first run measured
    store->save();
    for (const auto& t : way.taps) {
      tap_frac(t[0], t[1], t[2], t[3]);
      if (e->scenes.current() != "MenuReal") break;  // the menu is gone with its scene
      if (m.Page == 5) {
        EXPECT_FLOAT_EQ(m.AntiAliasing, 1.0f) << "the slider starts on the stored tier";
      }
    }
    EXPECT_EQ(disk().get_int("AntiAliasing"), 1);
  }
}

TEST_F(MainMenu, CreditsStoreNothingAndOpenTheDevelopersPage) {
  auto& m = open();
  tap_frac(0.25f, 0.625f, 0.5f, 0.15f);
  // Changed while the credits show, so a store made by either of the next two buttons would leave
  // the key on disk.
  m.hSliderValue = 2.9f;
  tap_frac(0.25f, 0.49f, 0.5f, 0.16f);  // Follow on twitter
  tap_frac(0.31f, 0.84f, 0.4f, 0.14f);  // Back
  EXPECT_FALSE(disk().has_key("Accelerometer"));
  ASSERT_FALSE(quendal::game_links().developer_page.empty());
  // Comparing the whole list also fails if the address was opened twice.
  EXPECT_EQ(opened_addresses(), std::vector<std::string>{quendal::game_links().developer_page});
}

TEST_F(MainMenu, MusicSliderMovesTheMenuMusicWithoutLeavingThePage) {
  store->set_float("MusicV", 1.0f);
  auto& m = open();
  tap_frac(0.25f, 0.41f, 0.5f, 0.15f);
  tap_frac(0.27f, 0.43f, 0.48f, 0.12f);  // Audio
  ASSERT_EQ(m.Page, 3);
  frames(40);  // the menu track starts half a second after it was made
  ASSERT_NE(music()->DAudio, nullptr);
  slide(frac(0.255f, 0.34f, 0.59f, 0.1f), 1.0f, 0.4f, thumb_width("musicSliderThumb"));
  EXPECT_EQ(m.Page, 3);
  EXPECT_NEAR(m.MusicV, 0.4f, 0.03f);
  EXPECT_FLOAT_EQ(m.MusicV, OrvelMainSelectorScene::Convert(m.MusicV)) << "two decimals";
  EXPECT_FLOAT_EQ(m.MusicV_temp, m.MusicV);
  EXPECT_FLOAT_EQ(music()->DAudio->volume, m.MusicV);
  EXPECT_FLOAT_EQ(disk().get_float("MusicV"), m.MusicV);
}

TEST_F(MainMenu, EffectsSliderPlaysTheClickAtTheNewVolume) {
  store->set_float("AudioV", 1.0f);
  auto& m = open();
  tap_frac(0.25f, 0.41f, 0.5f, 0.15f);
  tap_frac(0.27f, 0.43f, 0.48f, 0.12f);
  frames(30);
  EXPECT_FALSE(m.DAudio->is_playing()) << "an untouched slider plays nothing";
  slide(frac(0.255f, 0.54f, 0.59f, 0.1f), 1.0f, 0.3f, thumb_width("soundSliderThumb"));
  EXPECT_NEAR(m.AudioV, 0.3f, 0.03f);
  EXPECT_FLOAT_EQ(m.DVolume, m.AudioV);
  EXPECT_FLOAT_EQ(m.DAudio->volume, m.AudioV);
  EXPECT_TRUE(m.DAudio->is_playing());
  EXPECT_FLOAT_EQ(disk().get_float("AudioV"), m.AudioV);
}

TEST_F(MainMenu, StoredVolumesCountAsAChangeOnTheFirstAudioPass) {
  // Both remembered values start at 1, so stored volumes below 1 are applied once more.
  store->set_float("MusicV", 0.5f);
  store->set_float("AudioV", 0.5f);
  auto& m = open();
  // The page is set directly because a tap would play the click by itself, and the last check
  // would then prove nothing about the stored volumes.
  m.Page = 3;
  frames(1);
  EXPECT_FLOAT_EQ(m.MusicV_temp, 0.5f);
  EXPECT_FLOAT_EQ(m.AudioV_temp, 0.5f);
  EXPECT_TRUE(m.DAudio->is_playing());
}

TEST(MainMenuRules, ConvertRoundsToTwoDecimalsHalfToEven) {
  // A float holds 0.125 exactly, so it is a true tie between 12 and 13 hundredths and goes to the
  // even 12. The next float above it is past the tie and goes to 13.
  struct Case {
    float in, out;
  } cases[] = {{0.125f, 0.12f}, {0.12500001f, 0.13f}, {0.135f, 0.14f}, {0.0f, 0.0f},
               {1.0f, 1.0f},    {2.999f, 3.0f},      {0.554f, 0.55f}};
  for (auto c : cases) EXPECT_FLOAT_EQ(OrvelMainSelectorScene::Convert(c.in), c.out) << c.in;
}

TEST(MainMenuRules, QualityTiersByWholePart) {
  // The fraction is dropped, not rounded, so 3.99 is still tier 3. Positions beyond the ends are
  // held to the table: 7 gives tier 4 and -1 gives tier 0.
  struct Case {
    float position;
    const char* name;
    int level;
  } cases[] = {{0.0f, "Simple", 0},    {0.99f, "Simple", 0},    {1.0f, "Good", 1},
               {2.5f, "Optimised", 2}, {3.99f, "Beautiful", 3}, {4.0f, "Epic", 4},
               {4.2f, "Epic", 4},      {7.0f, "Epic", 4},       {-1.0f, "Simple", 0}};
  for (auto c : cases) {
    auto t = OrvelMainSelectorScene::tier_of(c.position);
    EXPECT_STREQ(t.name, c.name) << c.position;
    EXPECT_EQ(t.level, c.level) << c.position;
  }
}

TEST_F(MainMenu, OpeningTheGraphicsPageKeepsWhatTheBootApplied) {
  // The boot and the page read the stored tier through one table: a fresh game keeps its
  // quality when the page is opened, and every tier means the same after a restart.
  for (int tier : {-1, 0, 1, 2, 3, 4, 9}) {
    start();
    store->set_int("AntiAliasing", tier);
    store->set_int("OnlyOnce", 22);
    store->set_int("OnlyOnceA", 22);
    store->set_int("OnlyOnceV", 22);
    store->save();
    // This second start plays the restart: the game comes up from the preferences saved just
    // above.
    start();
    load("Boot");
    frames(2);
    ASSERT_EQ(e->scenes.current(), "MenuReal");
    const int booted = render->quality_level;
    // Stored tiers outside the table are held to its ends, so -1 boots as 0 and 9 boots as 4.
    EXPECT_EQ(booted, std::clamp(tier, 0, 4)) << tier;
    auto* m = find<OrvelMainSelectorScene>("MainMenu");
    ASSERT_NE(m, nullptr);
    // Set directly so that no button stores a setting on the way; a change of quality after this
    // can only come from showing the page.
    m->Page = 5;
    frames(2);
    EXPECT_EQ(render->quality_level, booted) << "tier " << tier << " shown as " << m->graphicsV;
  }
  // A fresh store: the first-run tier 2 keeps its multisampling and shadows.
  stop();
  // Removed while no game is running, so the next start finds no saved preferences and the boot
  // has to supply the tier.
  std::filesystem::remove(dir / "prefs.json");
  start();
  load("Boot");
  frames(2);
  find<OrvelMainSelectorScene>("MainMenu")->Page = 5;
  frames(2);
  EXPECT_EQ(render->quality_level, 2);
  EXPECT_EQ(find<OrvelMainSelectorScene>("MainMenu")->graphicsV, "Optimised");
  EXPECT_GT(engine::quality_levels()[2].msaa_samples, 0);
}

TEST_F(MainMenu, GraphicsPageAppliesTheTierAtOnceAndStoresItOnBack) {
  auto& m = open();
  // Starts on a tier other than the one expected first, so the drop to 3 must be the page's doing.
  render->set_quality_level(4);
  m.Page = 5;
  m.AntiAliasing = 3.99f;
  frames(1);
  EXPECT_EQ(m.graphicsV, "Beautiful");
  EXPECT_EQ(render->quality_level, 3);
  m.AntiAliasing = 4.1f;
  frames(1);
  EXPECT_EQ(m.graphicsV, "Epic");
  EXPECT_EQ(render->quality_level, 4);
  EXPECT_FALSE(disk().has_key("AntiAliasing")) << "stored only when the page is left";
  back();
  EXPECT_EQ(m.Page, 2);
  EXPECT_EQ(disk().get_int("AntiAliasing"), 4);
}

TEST_F(MainMenu, SensitivityIsStoredOnlyWhenItsPageIsLeft) {
  auto& m = open();
  m.Page = 4;
  frames(1);
  slide(frac(0.1f, 0.235f, 0.8f, 0.12f), (1.2f - 0.1f) / 2.9f, 0.9f, thumb_width("onOffSliderThumb"));
  EXPECT_GT(m.hSliderValue, 2.0f);
  EXPECT_FLOAT_EQ(m.hSliderValue, OrvelMainSelectorScene::Convert(m.hSliderValue));
  EXPECT_FALSE(disk().has_key("Accelerometer"));
  back();
  EXPECT_FLOAT_EQ(disk().get_float("Accelerometer"), m.hSliderValue);
}

TEST_F(MainMenu, SkinAndFontSizesFollowTheScreenWidth) {
  // On the title page sizes scale from 48 at width 1024 and lose their fraction: 960 gives 45, 959
  // gives 44.95 and so 44, and 800 gives 37.5 and so 37. The labels of page 2 scale from 44 in the
  // same way. The retina skin starts at exactly 960.
  struct Case {
    int width;
    bool retina;
    int button_title, label_options;
  } cases[] = {{1024, true, 48, 44}, {960, true, 45, 41}, {959, false, 44, 41}, {800, false, 37, 34}};
  for (auto c : cases) {
    start(c.width, 600);
    auto& m = open();
    EXPECT_EQ(m.Guisk, c.retina ? m.GuiskRetina : m.GuiskNormal) << c.width;
    EXPECT_EQ(m.Guisk->style("Button").font_size, c.button_title) << c.width;
    m.Page = 2;
    frames(1);
    EXPECT_EQ(m.Guisk->style("Label").font_size, c.label_options) << c.width;
    // The same style has another size on this page, scaled from 40 instead of 48, so styles are
    // resized as pages change. At width 800 that is 31.25, cut to 31, while warLabelFontSize keeps
    // the fraction.
    EXPECT_EQ(m.Guisk->style("Button").font_size, static_cast<int>(c.width * 40 / 1024)) << c.width;
    EXPECT_FLOAT_EQ(m.warLabelFontSize, c.width * 40.0f / 1024.0f);
  }
}

// The options' speed switch: miles or kilometres an hour, stored at once, the focus
// staying on it; the race reads it.
TEST_F(MainMenu, TheSpeedSwitchStoresTheUnitAtOnce) {
  auto& m = open();
  m.Page = 2;
  frames(2);
  EXPECT_EQ(m.SpeedIn, quendal::SpeedUnit::mph) << "an English table reads miles";
  tap_frac(0.27f, 0.69f, 0.48f, 0.12f);
  EXPECT_EQ(m.SpeedIn, quendal::SpeedUnit::kmh);
  EXPECT_EQ(disk().get_int("SpeedUnit"), 2);
  frames(1);
  bool shown = false;
  for (const auto& t : gui->drawn_texts()) shown = shown || t.text == "Speed: km/h";
  EXPECT_TRUE(shown);
  tap_frac(0.27f, 0.69f, 0.48f, 0.12f);
  EXPECT_EQ(disk().get_int("SpeedUnit"), 1);
  // Every button of the page inside the screen, "Back" too.
  for (const auto& c : gui->drawn_controls()) EXPECT_LE(c.rect.y_max(), H()) << c.text;
}

// The accessibility page: each switch is stored at once and read back when the page opens
// again; the text-size slider stops on whole tens between 100 and 200 per cent.
TEST_F(MainMenu, AccessibilitySwitchesAreStoredAtOnce) {
  auto& m = open();
  m.Page = 2;
  frames(1);
  tap_frac(0.01f, 0.86f, 0.24f, 0.12f);
  ASSERT_EQ(m.Page, 8);
  frames(1);
  struct Switch {
    const char* caption;  // before the press
    const char* key;
    int stored;  // after the press
  } switches[] = {{"Auto accelerate: off", "AutoAccelerate", 1}, {"Steering assist: off", "SteeringAssist", 1},
                  {"Reduced motion: off", "ReducedMotion", 1}, {"Rumble: on", "Rumble", 0}};
  for (const Switch& s : switches) {
    const engine::Rect* at = nullptr;
    for (const auto& c : gui->drawn_controls())
      if (c.text == s.caption) at = &c.rect;
    ASSERT_NE(at, nullptr) << s.caption;
    tap(*at);
    EXPECT_EQ(disk().get_int(s.key), s.stored) << s.key;
    EXPECT_EQ(m.Page, 8);
  }
  // The slider's far end is 200 %.
  engine::Rect track = frac(0.1f, 0.72f, 0.8f, 0.11f);
  tap_at({track.x_max() - 2.0f, track.center().y});
  EXPECT_EQ(disk().get_int("TextSize"), 200);
  back();
  EXPECT_EQ(m.Page, 2);
  store->set_int("TextSize", 977);  // spoilt: read as the largest size
  tap_frac(0.01f, 0.86f, 0.24f, 0.12f);
  frames(1);
  bool shown = false;
  for (const auto& t : gui->drawn_texts()) shown = shown || t.text == "Text size: 200 %";
  EXPECT_TRUE(shown);
  for (const auto& c : gui->drawn_controls()) EXPECT_NE(c.text, "Rumble: on") << "read back as stored";
}

}  // namespace

namespace {

// The language page writes every language's own name in its own script, whatever the
// game speaks: each glyph the name is drawn with is in the atlas, at the size drawn (no
// missing-glyph boxes, no stand-in), and the Arabic name comes shaped, its letters in
// their joined forms.
TEST_F(MainMenu, LanguagePageWritesEveryNameInItsOwnScriptInEveryLanguage) {
  const std::vector<quendal::LanguageEntry> languages = quendal::game_languages();
  ASSERT_GE(languages.size(), 10u);
  for (const char* spoken : {"en", "de", "ja", "ar"}) {
    const gui_testing::SpokenLanguage language(spoken);
    OrvelMainSelectorScene& m = open();
    m.Page = 7;
    frames(4);  // the names' faces are baked between frames
    const engine::GuiStyle* button = gui->skin().find("Button");
    ASSERT_NE(button, nullptr);
    const std::string& family = gui->skin().family_of(*button);
    for (const quendal::LanguageEntry& l : languages) {
      const engine::Gui::TextRecord* drawn = nullptr;
      for (const auto& t : gui->drawn_texts())
        if (t.text == l.name || t.text == "[ " + l.name + " ]") drawn = &t;
      ASSERT_NE(drawn, nullptr) << l.name << " in " << spoken;
      const engine::FontLibrary::Face face = gui->fonts().get(family, static_cast<int>(drawn->font_size));
      ASSERT_TRUE(face.font && face.exact) << l.name << " in " << spoken;
      for (char32_t c : engine::utf8_to_u32(engine::display_text(l.name)))
        if (c != ' ')
          EXPECT_NE(face.font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
              << l.name << " in " << spoken << ": U+" << std::hex << static_cast<unsigned>(c);
      if (l.code != "ar") continue;
      // Shaped: every letter a glyph of the Arabic face (its private code points), and
      // the letters joined, not in the forms they take alone.
      const std::u32string word = engine::utf8_to_u32(engine::display_text(l.name));
      std::u32string alone;
      for (char32_t letter : engine::utf8_to_u32(l.name))
        alone += engine::utf8_to_u32(engine::display_text(engine::u32_to_utf8(std::u32string(1, letter))));
      EXPECT_GE(word.size(), 5u) << spoken;
      int joined = 0;
      for (char32_t g : word) {
        EXPECT_GE(g, 0xE000u) << "an unshaped letter in " << spoken;
        if (alone.find(g) == std::u32string::npos) ++joined;
      }
      EXPECT_GE(joined, 5) << "العربية joins its letters (only the alif stands alone) in " << spoken;
    }
  }
}

}  // namespace
