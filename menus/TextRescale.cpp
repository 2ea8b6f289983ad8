#include "menus/TextRescale.h"

#include "engine/core/engine.h"
#include "engine/overlay/screen_text.h"
#include "engine/text/texts.h"
#include "menus/MenuScreen.h"
#include "shell/Layout.h"

namespace quendal {

const char* TextRescale::text_for(int dots) {
  switch (dots) {
    case 1: return engine::text_of("loading.1").c_str();
    case 2: return engine::text_of("loading.2").c_str();
    case 3: return engine::text_of("loading.3").c_str();
    case 4: return engine::text_of("loading.4").c_str();
    default: return engine::text_of("loading.0").c_str();
  }
}

void TextRescale::on_start() {
  engine::Engine& e = engine();
  // What the menus used is let go before the level is loaded.
  e.free_unused_assets();
  disco = 2;
  auto* text = object().get<engine::ScreenText>();
  if (!text) text = &object().add<engine::ScreenText>();
  text->font = fontRetina;
  // Laid out again whenever the window changes size.
  text->layout = [](engine::ScreenText& t, glm::ivec2 screen) {
    t.pixel_offset = {percent_x(screen.x, 39.0625f), percent_y(screen.y, 13.020833f)};
    t.font_size = screen_text_font_size(type_width(screen.x, screen.y), 48.0f);
  };
  text->lay_out({menu::screen_width(e), menu::screen_height(e)});
  show();
  start_routine("playMe", playMe());
}

void TextRescale::show() {
  if (auto* text = object().get<engine::ScreenText>()) text->text = text_for(disco);
}

engine::Routine TextRescale::playMe() {
  // One step a second for as long as the scene lasts.
  for (;;) {
    co_await engine::wait(1.0);
    disco += 1;
    if (disco >= 5) disco = 1;
    show();
  }
}

}  // namespace quendal
