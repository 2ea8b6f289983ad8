#pragma once
// A notice sign that drifts round its vertical axis, one degree per second, after every
// frame's updates.
#include "engine/core/component.h"

namespace quendal {

class Notification : public engine::Component {
 public:
  void late_update() override;
};

}  // namespace quendal
