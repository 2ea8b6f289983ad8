/*
 * Turns the player's entry into the trigger into a finished race. on_start looks up the controller
 * and the clock and creates the jingle's player, and the trigger then skips whichever of them was
 * not found.
 */
#include "race/GameCompleteFlag.h"

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "race/DrivingSteps.h"
#include "race/OrvelGUI.h"
#include "race/RaceRules.h"
#include "race/Timer.h"
#include "shell/GameServices.h"

namespace quendal {

void GameCompleteFlag::on_start() {
  if (auto* main = world().find("Main")) m_Car = {main->ref(), main->get<OrvelGUI>()};
  if (auto* timer = world().find("Timer")) m_Timer = {timer->ref(), timer->get<Timer>()};
  DAudio = &add_one_shot_player(object(), D, prefs(*this).get_float("MusicV"));
}

void GameCompleteFlag::on_trigger_enter(const engine::Contact& contact) {
  if (contact.other_tag != kPlayerTag) return;
  // GhostCar keeps a run only at this value, and only once YourTime is above 0.
  if (m_Car) m_Car->GameComplete = 2;
  if (m_Timer) m_Timer->working = false;
  if (DAudio) DAudio->play();
}

void GameCompleteFlag::on_app_pause(bool) {
  stop_jingle();
}
void GameCompleteFlag::on_app_focus(bool) {
  stop_jingle();
}

void GameCompleteFlag::stop_jingle() {
  if (DAudio) DAudio->stop();
}

}  // namespace quendal
