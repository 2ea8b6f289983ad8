/*
 * Keeps a record per finger and turns it into one touch per frame. The calls go in the order
 * begin_frame, apply for each event, end_frame. An event that apply refuses has to be offered
 * again in the next frame, after begin_frame has cleared the flags that blocked it.
 */
#include "engine/input/touch_tracker.h"

#include <algorithm>

namespace engine {

TouchTracker::Live* TouchTracker::find(int finger) {
  for (auto& t : live_)
    if (t.finger == finger) return &t;
  return nullptr;
}
const TouchTracker::Live* TouchTracker::find(int finger) const {
  for (auto& t : live_)
    if (t.finger == finger) return &t;
  return nullptr;
}

void TouchTracker::begin_frame() {
  // Lifted fingers stay until now so that end_frame could report them; once they are gone, a
  // refused down of the same finger can begin.
  std::erase_if(live_, [](const Live& t) { return t.ended || t.canceled; });
  for (auto& t : live_) t.began = false;
}

bool TouchTracker::apply(Op op, int finger, glm::vec2 position) {
  Live* t = find(finger);
  switch (op) {
    case Op::down:
      if (!t) {
        live_.push_back({finger, position, position, 0.0f, true, false, false});
        return true;
      }
      if (t->ended || t->canceled) return false;  // lifted this frame: down again next frame
      t->position = position;                     // already down: a second down is a move
      return true;
    case Op::move:
      if (!t || t->ended || t->canceled) return true;  // nothing to move
      t->position = position;
      return true;
    case Op::up:
    case Op::cancel:
      // True means the event is dealt with, even if it changed nothing; false would make the
      // caller keep it.
      if (!t || t->ended || t->canceled) return true;
      if (t->began) return false;  // went down this frame: let the frame see it began
      (op == Op::up ? t->ended : t->canceled) = true;
      return true;
  }
  return true;
}

void TouchTracker::end_frame(float frame_seconds) {
  touches_.clear();
  touches_.reserve(live_.size());
  for (auto& t : live_) {
    Touch out;
    out.finger_id = t.finger;
    out.position = t.position;
    t.since_report += frame_seconds;
    if (t.began) {
      out.phase = TouchPhase::began;
      out.delta_time = 0.0f;
    } else {
      // Measured from the last report, so several moves add up: from 10 to 15 to 12 gives a delta
      // of 2. An ended or canceled touch carries its last movement too.
      out.delta_position = t.position - t.reported;
      out.delta_time = t.since_report;
      if (t.canceled) out.phase = TouchPhase::canceled;
      else if (t.ended) out.phase = TouchPhase::ended;
      else if (out.delta_position.x != 0.0f || out.delta_position.y != 0.0f)
        out.phase = TouchPhase::moved;
      else out.phase = TouchPhase::stationary;
    }
    t.reported = t.position;
    t.since_report = 0.0f;
    touches_.push_back(out);
  }
}

bool TouchTracker::is_down(int finger) const {
  const Live* t = find(finger);
  return t && !t->ended && !t->canceled;
}

std::vector<int> TouchTracker::down_fingers() const {
  std::vector<int> out;
  for (auto& t : live_)
    if (!t.ended && !t.canceled) out.push_back(t.finger);
  return out;
}

}  // namespace engine
