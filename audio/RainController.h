#pragma once
// Two rain switches on the rain object: show its renderer, or take the object (and with it
// the rain and its sound) out of the scene. Its start does nothing.
#include "engine/core/component.h"

class RainController : public engine::Component {
 public:
  void EnableRain();
  void DisableRain();
};
