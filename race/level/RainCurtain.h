#pragma once
// Rain you see: a curtain of falling streaks drawn around the camera, so whatever the
// camera looks at, drops cross the view. The streaks are one see-through mesh, stacked
// twice in height; moving it down and wrapping by one stack makes the fall endless
// without touching a vertex.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"

namespace levels {

class RainCurtain : public engine::Component {
 public:
  float fall_speed = 13.0f;  // metres per second
  int streaks = 320;         // per stack

  void on_start() override;
  void late_update() override;

  static constexpr float kStackHeight = 12.0f;
  static constexpr float kReach = 11.0f;  // half the side of the box around the camera

  // The streaks of one curtain (both stacks), around the origin.
  static std::shared_ptr<engine::MeshData> make_streaks(int count);

 private:
  engine::ComponentRef<engine::Camera> camera_;
};

}  // namespace levels
