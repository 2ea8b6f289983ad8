/*
 * Hands a player-tagged contact to the Starting component found at the start; other tags, or a
 * scene without "StartTimer", change nothing.
 */
#include "race/GameOverScript.h"

#include "engine/core/world.h"
#include "race/RaceRules.h"
#include "race/Starting.h"

namespace quendal {

void GameOverScript::on_start() {
  if (auto* start = world().find("StartTimer")) m_Starting = {start->ref(), start->get<Starting>()};
}

void GameOverScript::on_trigger_enter(const engine::Contact& contact) {
  if (contact.other_tag != kPlayerTag) return;
  if (m_Starting) m_Starting->CarDead();
}

}  // namespace quendal
