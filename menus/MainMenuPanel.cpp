#include "menus/MainMenuPanel.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "menus/MenuScreen.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"

namespace quendal {

engine::ScreenImage* MainMenuPanel::image() const { return object().get<engine::ScreenImage>(); }

void MainMenuPanel::on_load() {
  // The messages may come before this panel has started.
  object().on_message("PageA", [this] { PageA(); });
  object().on_message("PageB", [this] { PageB(); });
  if (!image()) object().add<engine::ScreenImage>();
}

void MainMenuPanel::on_start() {
  engine::ScreenImage* img = image();
  img->enabled = true;
  img->picture = nullptr;  // invisible until shown
  img->pressable = true;   // a tap on the picture chooses its scheme
  DAudio = &menu::add_click_player(object(), D, DVolume);
  TexturePosition();
}

// The band between the caption and the buttons, as wide as the screen on the design
// shape; on any other shape the picture keeps its own (1024 x 570) and stands centred in
// the band: beside the band's middle on a wide screen, across it on a narrow one (an
// upright phone squeezed the picture of the phone and its arrows to half their width).
void MainMenuPanel::TexturePosition() {
  int w = menu::screen_width(engine()), h = menu::screen_height(engine());
  laid_out_for_ = {w, h};
  // The band stops a quarter down from the top: the strip under the caption says which
  // scheme is chosen and what keys and pads do.
  const float band = percent_y(h, kBandPercent), bottom = percent_y(h, 13.020833f);
  const float width = std::min(static_cast<float>(w), band * 1024.0f / 570.0f);
  const float height = width * 570.0f / 1024.0f;
  image()->set_rect((static_cast<float>(w) - width) * 0.5f, bottom + (band - height) * 0.5f, width, height);
}

void MainMenuPanel::PageA() {
  engine::ScreenImage* img = image();
  img->enabled = true;
  img->picture = MainMenuTexture;
  working = true;
}

void MainMenuPanel::PageB() {
  image()->picture = nullptr;
  working = false;
}

void MainMenuPanel::update() {
  if (glm::ivec2(menu::screen_width(engine()), menu::screen_height(engine())) != laid_out_for_) TexturePosition();
  if (!working) return;
  const engine::Input* input = engine().services.get<engine::Input>();
  if (!input) return;
  engine::ScreenImage* img = image();
  for (const engine::Touch& t : input->touches()) {
    glm::vec2 p = t.position;
    bool on = p.x >= img->x && p.x < img->x + img->width && p.y >= img->y && p.y < img->y + img->height;
    if (!on) continue;
    switch (t.phase) {
      case engine::TouchPhase::began:
        img->picture = MainMenuTexture;
        break;
      case engine::TouchPhase::stationary:
        img->picture = MainMenuTextureDown;
        break;
      case engine::TouchPhase::ended: {
        menu::play(DAudio);
        auto& store = prefs(*this);
        store.set_int("ControlSystem", scheme());
        store.set_int("ControllingD", 88);
        store.save();
        img->picture = MainMenuTexture;
        break;
      }
      case engine::TouchPhase::moved:
      case engine::TouchPhase::canceled:
        break;
    }
  }
}

}  // namespace quendal
