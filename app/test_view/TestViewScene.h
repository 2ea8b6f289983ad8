#pragma once
// "TestView": the platform at a glance for developers — the 3D test world, GUI text in
// the normal and the retina skin side by side, and screen-space pictures over it.
//   quendal --scene TestView --screenshot view.png --at 2
#include "engine/core/scene_manager.h"

namespace quendal {

void add_test_view_scene(engine::SceneCatalogue& catalogue);

}  // namespace quendal
