#pragma once
// Keeps a display object turning: continuously about the world's right, vertical and
// forward axes, or, when manual, by the player's "Horizontal" and "Vertical" axes.
#include "engine/core/component.h"

namespace quendal {

class rotater : public engine::Component {
 public:
  float xSpeed = 1;  // degrees per second about the vertical axis (per unit of input when manual)
  float ySpeed = 1;  // about the right axis
  float zSpeed = 1;  // about the forward axis
  bool manual = false;

  void update() override;
};

}  // namespace quendal
