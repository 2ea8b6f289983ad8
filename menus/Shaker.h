#pragma once
// A spinning icon (the loading screen's wheel): puts the time rate back to 1 when its
// scene starts and turns its object about its own up axis, then its own forward axis.
#include "engine/core/component.h"

namespace quendal {

class Shaker : public engine::Component {
 public:
  float speed = 100;  // degrees per second

  void on_start() override;
  void update() override;
};

// One frame of the icon's spin: `degrees` about the object's own up axis, then the same
// about its own forward axis.
void spin_icon(engine::GameObject& object, float degrees);

}  // namespace quendal
