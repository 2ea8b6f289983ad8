#pragma once
// A picture drawn over the 3D view and under the GUI's windows, at a rectangle in screen
// pixels measured from the bottom-left corner (y upward). The tint follows the classic
// screen-texture rule: 0.5 grey is the picture's own colours, so each channel (alpha
// too) is multiplied by twice the tint and capped at full; white shows the picture as it
// is, and (0.5, 0.5, 0.5, 0.25) shows it at half opacity. No picture: nothing is drawn.
// The component's `enabled` flag shows or hides it.
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/overlay/picture.h"

namespace engine {

class ScreenImage : public Component {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  PictureRef picture;
  glm::vec4 color{0.5f, 0.5f, 0.5f, 0.5f};
  int depth = 0;  // higher draws later (on top); equal depths keep creation order
  // The player presses it (a pedal, an arrow, a round button): while it shows, the GUI
  // lists it with the pass's controls, so the layout checks hold it to the tap size and
  // keep other controls off it as they do for a button.
  bool pressable = false;

  void set_rect(float px, float py, float w, float h) {
    x = px;
    y = py;
    width = w;
    height = h;
  }
};

}  // namespace engine
