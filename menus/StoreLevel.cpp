/*
 * Draws a scrolling column of level buttons beside a fixed one, each playing the click and loading
 * its scene through one shared lambda. The start method must pick the skin first, since drawing
 * stops without it.
 */
#include "menus/StoreLevel.h"

#include "menus/MenuScreen.h"
#include "shell/GameServices.h"
#include "shell/Layout.h"
#include "shell/SceneNames.h"

namespace quendal {

using menu::frac;

void StoreLevel::on_start() {
  engine::Engine& e = engine();
  Guisk = choose_by_width(menu::screen_width(e), GuiskNormal, GuiskRetina);
  e.clock.set_time_rate(1.0f);
  auto& store = prefs(*this);
  // Read before the click player is made, which takes this volume.
  if (store.has_key("AudioV")) DVolume = store.get_float("AudioV");
  DAudio = &menu::add_click_player(object(), D, DVolume);
}

void StoreLevel::on_gui() {
  engine::Gui* g = menu::gui(engine());
  if (!g || !Guisk) return;
  engine::Engine& e = engine();
  g->set_skin(Guisk);
  // Asking for a scene does not leave on_gui, so the scroll view below is still closed after a
  // click.
  auto go = [&](const std::string& scene) {
    menu::play(DAudio);
    e.scenes.load(scene);
  };
  if (g->button(frac(e, 0.7f, 0.8f, 0.28f, 0.12f), "Continue")) go(scenes::kOldMenu);
  float H = static_cast<float>(menu::screen_height(e));
  // The content is 2.0 screen heights tall in a view of 0.9, so it scrolls; the returned position
  // is kept for the next frame.
  scrollPosition = g->begin_scroll_view(frac(e, 0.0f, 0.1f, 0.4f, 0.9f), scrollPosition, frac(e, 0, 0, 0.35f, 2.0f));
  // The first button is as wide as 0.18 of the screen height.
  if (g->button({0.0f, 0.0f, 0.18f * H, 0.12f * H}, "Level02")) go("Level02");
  if (g->button(frac(e, 0.0f, 0.3f, 0.28f, 0.12f), "Level03")) go("Level03");
  if (g->button(frac(e, 0.0f, 0.42f, 0.28f, 0.12f), "level04")) go("Level04");
  if (g->button(frac(e, 0.0f, 0.54f, 0.28f, 0.12f), "level05")) go("Level05");
  g->end_scroll_view();
}

}  // namespace quendal
