/*
 * Turns the number of checkpoints counted by HowToPlayCounter into the finish code that
 * HowToPlayGui acts on.
 */
#include "tutorial/HowToPlayGameComplete.h"

#include "engine/audio/sound_player.h"
#include "engine/core/world.h"
#include "race/DrivingSteps.h"
#include "shell/GameServices.h"
#include "tutorial/HowToPlayGui.h"

namespace quendal {

void HowToPlayGameComplete::on_start() {
  counter = 0;
  if (auto* main = world().find("Main")) {
    Main = main->ref();
    m_Car = {Main, main->get<HowToPlayGui>()};
  }
  DVolume = prefs(*this).get_float("MusicV");
  DAudio = &add_one_shot_player(object(), D, DVolume);
}

void HowToPlayGameComplete::on_trigger_enter(const engine::Contact&) {
  // Six counted gives 2, completed; five gives 4, for which GameCompleteA adds 20 seconds to the
  // time.
  if (m_Car) m_Car->GameComplete = counter >= kCheckpointsToComplete ? 2 : 4;
  if (DAudio) {
    DAudio->stop();
    DAudio->play();
  }
}

}  // namespace quendal
