/*
 * Slides the obstacle by the scene's time and turns lasting contact into a lost life. Contact
 * steps start a delayed routine that sets Hurts; a later step that finds it set reports the loss
 * and repositions the car.
 */
#include "race/HurdleBox.h"

#include "engine/core/engine.h"
#include "race/HurdleStroke.h"
#include "race/OrvelGUI.h"
#include "race/Starting.h"

namespace quendal {

void HurdleBox::on_start() {
  Hurts = false;
  // Kept from the start because update overwrites this coordinate; measuring from the moved value
  // would make the stroke drift.
  if (auto axis = stroke_axis(Direction)) Travel = object().transform().local_position[*axis];
  if (auto* main = world().find("Main")) m_Car = {main->ref(), main->get<OrvelGUI>()};
  if (auto* start = world().find("StartTimer")) m_Starting = {start->ref(), start->get<Starting>()};
}

void HurdleBox::update() {
  auto& t = object().transform();
  t.local_position =
      stroke_point(t.local_position, Direction, Travel, Speed, Distance, engine().clock.scene_time());
}

void HurdleBox::on_contact_stay(const engine::Contact& contact) {
  if (contact.other_tag != kPlayerTag) return;
  // Every contact step arms the obstacle again one second later; only the end of the
  // contact disarms it, four seconds after.
  start_routine("ItHurts", ItHurts());
  if (!Hurts) return;
  // Cleared before the life is reported, so the next contact step costs nothing until ItHurts sets
  // it again.
  Hurts = false;
  if (m_Starting) m_Starting->LifeLost();
  if (ResetPosition && m_Car) {
    m_Car->CarPosition = *ResetPosition;
    m_Car->PositionMe();
  }
}

void HurdleBox::on_contact_exit(const engine::Contact&) { start_routine("ItHurtsOK", ItHurtsOK()); }

engine::Routine HurdleBox::ItHurts() {
  co_await engine::wait(1.0);
  Hurts = true;
}

engine::Routine HurdleBox::ItHurtsOK() {
  co_await engine::wait(4.0);
  Hurts = false;
}

}  // namespace quendal
