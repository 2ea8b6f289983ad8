#pragma once
// Keeps a display object turning: continuously about the world's right, vertical and
// forward axes, or, when manual, by the player's "Horizontal" and "Vertical" axes.
// Reduced motion slows or stops the continuous turn.
#include "engine/core/component.h"

namespace quendal {

class rotater : public engine::Component {
 public:
  float xSpeed = 1;  // degrees per second about the vertical axis (per unit of input when manual)
  float ySpeed = 1;  // about the right axis
  float zSpeed = 1;  // about the forward axis
  bool manual = false;
  // With reduced motion on (the Access page), the share of each speed it keeps when it
  // turns by itself: a display car turns slowly; 0, a view that pans stands still.
  float reducedMotionShare = 0.25f;

  void on_start() override;
  void update() override;

 private:
  float share_ = 1.0f;
};

}  // namespace quendal
