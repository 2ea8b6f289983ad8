#include "tutorial/HowToPlayCounter.h"

#include "engine/core/world.h"
#include "tutorial/HowToPlayGameComplete.h"
#include "tutorial/HowToPlayGui.h"

namespace quendal {

void HowToPlayCounter::on_start() {
  if (auto* finish = world().find("GameComplete")) {
    Main = finish->ref();
    m_Car = {Main, finish->get<HowToPlayGameComplete>()};
  }
}

void HowToPlayCounter::on_trigger_enter(const engine::Contact& contact) {
  if (!m_Car || object().destroy_pending()) return;
  if (m_Car->counter >= mycount) {
    m_Car->counter += 1;
    world().destroy(object());
  } else if (contact.other_tag == "Player" && m_Car->m_Car) {
    // A gate passed too early: an earlier one was missed. Say so now, not only at the end.
    m_Car->m_Car->MissedGate();
  }
}

}  // namespace quendal
