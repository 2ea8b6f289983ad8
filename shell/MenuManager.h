#pragma once
// Forwards its scene to the main menu as soon as it starts.
#include "engine/core/component.h"

namespace quendal {

class MenuManager : public engine::Component {
 public:
  void on_start() override;
};

}  // namespace quendal
