#pragma once
// The boot component of the first scene: writes the first-run defaults once per
// installation (three independently marked blocks, and the later tilt and ghost keys), applies the stored graphics quality
// and the screen's sleep setting, and hands over to the main menu.
#include <vector>

#include "engine/core/component.h"

namespace quendal {

class FirstScene2BLoaded : public engine::Component {
 public:
  // Designed best time of level n at index n (index 0 is never read). Scene data.
  std::vector<float> BestTimeOfGame;

  void on_start() override;

 private:
  void AllBestTime();   // block 1
  void AllBestTimeA();  // block 2
  void AllBestTimeV();  // block 3
  void DriveDefaults();  // the tilt and ghost keys, each when missing
};

}  // namespace quendal
