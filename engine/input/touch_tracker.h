#pragma once
// Turns raw finger events (down, move, up, cancel), which arrive at any time between
// frames, into the list of touches of each frame with their phases:
//   began       the finger went down since the last frame,
//   moved       it is down and its position changed,
//   stationary  it is down and did not move,
//   ended       it lifted since the last frame (reported once, then removed),
//   canceled    the system took it away (likewise reported once).
// Each finger shows one phase per frame, so a finger that goes down and up between two
// frames must not lose either: the event that would give a finger a second phase in the
// same frame is refused, and the caller keeps it for the next frame.
#include <vector>

#include "engine/input/touch.h"

namespace engine {

class TouchTracker {
 public:
  enum class Op { down, move, up, cancel };

  // Starts a frame: touches reported ended or canceled in the previous frame go.
  void begin_frame();
  // Applies one event to the current frame. Returns false when the finger already began
  // or ended in this frame and the event has to wait for the next one.
  bool apply(Op op, int finger, glm::vec2 position = {});
  // Ends the frame: computes the phases and movements of the frame's touches.
  void end_frame(float frame_seconds);

  // The frame's touches, in the order the fingers went down.
  const std::vector<Touch>& touches() const { return touches_; }
  bool is_down(int finger) const;
  // Fingers currently down (not ended or canceled in this frame).
  std::vector<int> down_fingers() const;

 private:
  struct Live {
    int finger;
    glm::vec2 position;
    glm::vec2 reported;  // position in the previous frame's report
    float since_report = 0.0f;
    bool began = false;     // in this frame
    bool ended = false;     // in this frame
    bool canceled = false;  // in this frame
  };
  Live* find(int finger);
  const Live* find(int finger) const;

  std::vector<Live> live_;
  std::vector<Touch> touches_;
};

}  // namespace engine
