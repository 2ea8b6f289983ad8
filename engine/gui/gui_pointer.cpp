/*
 * Turns one pass of touches into a single pointer: a finger that just began takes over, otherwise
 * the followed finger moves, ends or is lost, and with none down the hover position serves. Press,
 * finger and position carry over between calls, while the edge flags last one pass, so it runs
 * once a frame.
 */
#include "engine/gui/gui_pointer.h"

namespace engine {

void GuiPointer::update(const std::vector<Touch>& touches, float screen_height, const glm::vec2* hover) {
  auto to_gui = [screen_height](glm::vec2 p) { return glm::vec2{p.x, screen_height - p.y}; };
  bool was_down = down;
  glm::vec2 last = position;
  pressed = released = canceled = false;
  // Without this, a second tap that reuses the last finger's id would fail the id test below and
  // never press.
  if (!down) finger = -1;

  // The newest finger that went down takes the pointer.
  const Touch* newest = nullptr;
  for (const Touch& t : touches)
    if (t.phase == TouchPhase::began) newest = &t;
  if (newest && newest->finger_id != finger) {
    if (down) canceled = true;  // the old press goes without a click
    finger = newest->finger_id;
    down = true;
    pressed = true;
    position = press_position = to_gui(newest->position);
    delta = {0.0f, 0.0f};
    present = true;
    return;
  }

  const Touch* mine = nullptr;
  for (const Touch& t : touches)
    if (t.finger_id == finger) mine = &t;
  if (down && mine) {
    position = to_gui(mine->position);
    present = true;
    if (mine->phase == TouchPhase::ended) {
      released = true;
      down = false;
    } else if (mine->phase == TouchPhase::canceled) {
      canceled = true;
      down = false;
    }
  } else if (down) {
    canceled = true;  // the finger vanished without an end
    down = false;
  } else if (hover) {
    position = to_gui(*hover);
    present = true;
  } else {
    present = false;
  }
  delta = was_down ? position - last : glm::vec2(0.0f);
}

}  // namespace engine
