#include "tutorial/HowToPlayCounter.h"

#include "engine/core/world.h"
#include "tutorial/HowToPlayGameComplete.h"

namespace quendal {

void HowToPlayCounter::on_start() {
  if (auto* finish = world().find("GameComplete")) {
    Main = finish->ref();
    m_Car = {Main, finish->get<HowToPlayGameComplete>()};
  }
}

void HowToPlayCounter::on_trigger_enter(const engine::Contact&) {
  if (!m_Car || object().destroy_pending()) return;
  if (m_Car->counter >= mycount) {
    m_Car->counter += 1;
    world().destroy(object());
  }
}

}  // namespace quendal
