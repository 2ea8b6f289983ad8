#pragma once
// The spinning icon of a loading screen that leads to the car store: spins like Shaker
// and loads "StoreCarsLevel" in the background as soon as its scene starts.
#include "engine/core/component.h"

namespace quendal {

class ShakerPerfect : public engine::Component {
 public:
  float speed = 100;  // degrees per second

  void on_start() override;
  void update() override;

 private:
  engine::Routine ShakeLoad();
};

}  // namespace quendal
