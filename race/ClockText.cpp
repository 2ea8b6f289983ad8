#include "race/ClockText.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/overlay/screen_text.h"
#include "race/HudPlates.h"
#include "race/RaceScreen.h"
#include "shell/Layout.h"

namespace quendal {

engine::ScreenText& lay_out_clock_text(engine::Component& clock, const engine::Font& font) {
  auto* t = clock.object().get<engine::ScreenText>();
  if (!t) t = &clock.object().add<engine::ScreenText>();
  t->font = font;
  t->color = {1.0f, 1.0f, 1.0f, 0.5f};
  t->anchor = engine::TextAnchor::upper_left;  // the offset is near the top edge
  // Its own plate, as wide as the widest time it shows.
  t->plate = kHudPlate;
  t->plate_fit = "Time:  8:88.88";
  t->layout = [](engine::ScreenText& text, glm::ivec2 screen) {
    text.font_size = screen_text_font_size(type_width(screen.x, screen.y), 48.0f);
    text.plate_padding = {static_cast<float>(text.font_size) * 0.3f, static_cast<float>(text.font_size) * 0.08f};
    text.pixel_offset = {percent_x(screen.x, 33.723957f), percent_y(screen.y, 95.703125f)};
  };
  t->lay_out(race_screen_size(clock.engine()));
  return *t;
}

}  // namespace quendal
