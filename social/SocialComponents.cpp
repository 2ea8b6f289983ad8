/*
 * Adds the social components to objects that a scene supplies and sets the fields they start from,
 * using the screen size and stored progress when the engine offers those services.
 */
#include "social/SocialComponents.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/device/device.h"
#include "engine/overlay/screen_text.h"
#include "engine/prefs/pref_store.h"
#include "social/GameLocalNotification.h"
#include "social/LeaderboardRanking.h"
#include "social/RateGame.h"
#include "social/ShareGame.h"

namespace quendal::social {

ShareGame& add_share_component(engine::GameObject& main) {
  // The flag that holds back a second share is kept per component, so two on one object would not
  // stop each other.
  if (auto* existing = main.get<ShareGame>()) return *existing;
  return main.add<ShareGame>();
}

LeaderboardRanking& add_rank_text(engine::GameObject& object) {
  auto* text = object.get<engine::ScreenText>();
  if (!text) text = &object.add<engine::ScreenText>();
  int width = 1024, height = 768;
  if (auto* device = object.engine().services.get<engine::Device>()) {
    width = device->screen_width();
    height = device->screen_height();
  }
  text->anchor = engine::TextAnchor::upper_right;
  // At the fallback size of 1024 x 768 this gives about (1003.5, 745), 2% in from the right edge.
  text->pixel_offset = {static_cast<float>(width) * 0.98f, static_cast<float>(height) * 0.97f};
  text->color = {1.0f, 1.0f, 1.0f, 0.9f};

  auto& rank = object.add<LeaderboardRanking>();
  rank.fontNormal = engine::Font::bold(20);
  rank.fontRetina = engine::Font::bold(32);
  return rank;
}

RateGame& add_rate_game(engine::GameObject& object) {
  auto& rate = object.add<RateGame>();
  // Without a store the count stays at its default of 0.
  if (auto* store = object.engine().services.get<engine::PrefStore>())
    rate.levelsCompleted = store->get_int("QuendalHighwayLevel");
  return rate;
}

GameLocalNotification& add_reminder(engine::GameObject& object) {
  return object.add<GameLocalNotification>();
}

}  // namespace quendal::social
