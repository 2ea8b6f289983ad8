#pragma once
// A guide arrow bouncing over the next object of a list that is still there (the next
// checkpoint, say). Once only the last entry is left it hides for good.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace quendal {

class Arrow : public engine::Component {
 public:
  std::vector<engine::ObjectRef> list;  // in the order they are expected to disappear
  float Speed = 1;      // bounce rate
  float Distance = 10;  // bounce height
  float Travel = 0;     // base height of the bounce
  int count = 0;        // index of the current target
  int lengthA = 0;      // entries of list minus 1
  glm::vec3 temp{0.0f}; // the current target's position

  void on_start() override;
  void update() override;
};

// Rises linearly from 0 to length and falls back, with period 2 * length. Kept in its
// own namespace: the race has a function of the same name, and a program links both.
namespace arrow_motion {
float ping_pong(float t, float length);
}
using arrow_motion::ping_pong;

}  // namespace quendal
