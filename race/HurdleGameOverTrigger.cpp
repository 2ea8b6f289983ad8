#include "race/HurdleGameOverTrigger.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "race/OrvelGUI.h"
#include "race/RaceRules.h"
#include "race/Starting.h"

namespace quendal {

void HurdleGameOverTrigger::on_start() {
  if (auto* main = world().find("Main")) m_Car = {main->ref(), main->get<OrvelGUI>()};
  if (auto* start = world().find("StartTimer")) m_Starting = {start->ref(), start->get<Starting>()};
  if (!ResetPosition)
    engine::Log::warn("race", "reset zone \"" + object().name() + "\" has no checkpoint placement");
}

void HurdleGameOverTrigger::on_trigger_enter(const engine::Contact& contact) {
  if (contact.other_tag != kPlayerTag) return;
  if (m_Starting) m_Starting->LifeLost();
  // Without a checkpoint the life is still lost and the car stays where it is.
  if (ResetPosition && m_Car) {
    m_Car->CarPosition = *ResetPosition;
    m_Car->PositionMe();
  }
}

}  // namespace quendal
