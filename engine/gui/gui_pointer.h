#pragma once
// The one pointer of the GUI, made from the touches of the input layer. The newest finger
// to touch the screen is the pointer until it lifts, so a tap on a button works while
// another finger (or a held key standing in for one) rests on a pedal. When the pointer
// moves to a new finger, the old finger's press is abandoned: it clicks nothing.
// Without a finger down, a mouse hovering over the window still gives a position.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/touch.h"

namespace engine {

struct GuiPointer {
  bool present = false;   // there is a position
  bool down = false;      // a finger is pressing
  bool pressed = false;   // it went down in this pass
  bool released = false;  // it lifted in this pass (position: where it lifted)
  bool canceled = false;  // its press was taken away: nothing it pressed may click
  int finger = -1;
  glm::vec2 position{0.0f};        // GUI pixels: from the top-left, y downward
  glm::vec2 press_position{0.0f};  // where the press began
  glm::vec2 delta{0.0f};           // movement since the previous pass while down

  // Follows this frame's touches. `screen_height` turns the touches' bottom-left
  // positions into GUI positions; `hover` is the mouse position (bottom-left), if any.
  void update(const std::vector<Touch>& touches, float screen_height, const glm::vec2* hover);
};

}  // namespace engine
