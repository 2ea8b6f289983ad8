#pragma once
// The accelerator, bottom right: the pedal area (see PedalArea) driving the race
// controller. Inactive until the countdown reaches zero.
#include "engine/core/object_ref.h"
#include "race/PedalArea.h"

namespace quendal {

class OrvelGUI;

class Accelerator : public PedalArea {
 public:
  engine::ComponentRef<OrvelGUI> m_Car;

 protected:
  void find_controller(engine::GameObject& main) override;
  void set_pedal(float axis) override;
};

}  // namespace quendal
