#include "race/ClockText.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/overlay/screen_text.h"
#include "engine/gui/gui.h"
#include "race/ButtonRects.h"
#include "race/HudPlates.h"
#include "race/RaceRules.h"
#include "race/RaceScreen.h"
#include "shell/Layout.h"

namespace quendal {

namespace {
constexpr float kClockTop = 0.04296875f;  // 100 % - 95.703125 %: the clock's offset from the top
}  // namespace

float clock_band_bottom(float h, float text_scale) {
  return (kClockTop + (0.125f - kClockTop) * text_scale) * h;
}

engine::ScreenText& lay_out_clock_text(engine::Component& clock, const engine::Font& font) {
  auto* t = clock.object().get<engine::ScreenText>();
  if (!t) t = &clock.object().add<engine::ScreenText>();
  t->font = font;
  t->color = {1.0f, 1.0f, 1.0f, 0.5f};
  t->anchor = engine::TextAnchor::upper_left;  // the offset is near the top edge
  // Its own plate, as wide as the widest time it shows in the language it speaks (the
  // English one left a longer word, "Время:", past its plate).
  t->plate = kHudPlate;
  const engine::Engine* e = &clock.engine();
  t->layout = [e](engine::ScreenText& text, glm::ivec2 screen) {
    text.font_size = screen_text_font_size(type_width(screen.x, screen.y), 48.0f);
    text.plate_fit = time_text(8 * 60 + 58.88f);
    text.plate_padding = {static_cast<float>(text.font_size) * 0.3f, static_cast<float>(text.font_size) * 0.08f};
    text.pixel_offset = {percent_x(screen.x, 33.723957f), percent_y(screen.y, 95.703125f)};
    // A larger text size grows it up to the camera button on its right and down to the end
    // of its band.
    const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
    const ButtonRect camera = camera_rect(screen.x, screen.y, race_tap_size(*e));
    const auto* gui = e->services.get<engine::Gui>();
    const float band = clock_band_bottom(h, gui ? gui->text_scale() : 1.0f);
    text.room = {camera.x - 0.01f * w - text.pixel_offset.x, band - (h - text.pixel_offset.y)};
  };
  t->lay_out(race_screen_size(clock.engine()));
  return *t;
}

}  // namespace quendal
