#pragma once
// The boot component of the first scene: writes the first-run defaults once per
// installation (three independently marked blocks, and the later tilt and ghost keys), applies the stored graphics quality
// and the screen's sleep setting, and hands over to the main menu.
#include <string>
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
  void DesignedBestTimes();  // the table's best times that are missing
  // The blocks' writes: after a damaged file was recovered, only where the key is missing.
  void put_int(const std::string& key, int value);
  void put_float(const std::string& key, float value);

  bool keep_recovered_ = false;
};

}  // namespace quendal
