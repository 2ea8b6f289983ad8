#pragma once
// A gliding obstacle: it eases toward the same back-and-forth stroke as HurdleBox, so it
// moves smoothly; it costs nothing by itself.
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace quendal {

class HUrdleBoxRidder : public engine::Component {
 public:
  int Direction = 1;
  float Speed = 1.0f;
  float Distance = 10.0f;
  glm::vec3 temp{0.0f};  // the point aimed at in the last frame

  void on_start() override;
  void update() override;

 private:
  float Travel = 0.0f;
};

}  // namespace quendal
