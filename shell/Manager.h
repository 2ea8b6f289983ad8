#pragma once
// The level loader of the "Loading" scene: loads "Level" + the selected level number in
// the background while the loading screen keeps animating.
#include <string>

#include "engine/core/component.h"

namespace quendal {

class Manager : public engine::Component {
 public:
  int LevelSelected = 1;
  std::string LevelName = "Level2";

  void on_start() override;

 private:
  engine::Routine LoadLevel();
};

}  // namespace quendal
