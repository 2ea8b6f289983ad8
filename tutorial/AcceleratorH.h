#pragma once
// The tutorial's accelerator, bottom right: the pedal area (see PedalArea) driving the
// tutorial controller. Off until the instruction pages are left. Unlike the race's pedal it
// switches its picture on, released, when it starts.
#include "engine/core/object_ref.h"
#include "race/PedalArea.h"

namespace quendal {

class HowToPlayGui;

class AcceleratorH : public PedalArea {
 public:
  engine::ComponentRef<HowToPlayGui> m_Car;

 protected:
  void before_start() override;
  void find_controller(engine::GameObject& main) override;
  void set_pedal(float axis) override;
};

}  // namespace quendal
