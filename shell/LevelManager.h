#pragma once
// Forwards its scene to the level list as soon as it starts.
#include "engine/core/component.h"

namespace quendal {

class LevelManager : public engine::Component {
 public:
  void on_start() override;
};

}  // namespace quendal
