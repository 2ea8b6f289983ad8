#pragma once
// Puts the time rate back to 1 when its scene starts (a race may have ended paused).
#include "engine/core/component.h"

namespace quendal {

class LoadingCarStore : public engine::Component {
 public:
  void on_start() override;
};

}  // namespace quendal
