#pragma once
// Turns its object slowly about the world's vertical axis, one degree per second, after
// every frame's updates (a backdrop that drifts round).
#include "engine/core/component.h"

namespace quendal {

class rotatorV : public engine::Component {
 public:
  void late_update() override;
};

}  // namespace quendal
