#pragma once
// A test view of the 3D renderer: rolling terrain, a road with a curve and a climb,
// buildings, barrels, trees, a car and a camera behind it. Used by the demo program,
// the windowed render test and the renderer benchmark.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/render/render_settings.h"

namespace demo {

// A rotation whose forward (+z) is `direction`, keeping `up` up.
glm::quat look_rotation(glm::vec3 direction, glm::vec3 up = {0, 1, 0});

struct TestView {
  engine::GameObject* camera = nullptr;
  engine::GameObject* car = nullptr;
  int objects = 0;
  long triangles = 0;
};

// Builds the view into the engine's world and sets the look in `settings`.
TestView build_test_view(engine::Engine& engine, engine::RenderSettings& settings);

}  // namespace demo
