#pragma once
// Caps the frame rate at 60 when its object is created and reports one analytics event,
// "Quendal" with "Level Completed", when its scene starts.
#include "engine/core/component.h"

namespace quendal {

class RateGame : public engine::Component {
 public:
  int levelsCompleted = 0;  // the value reported; the scene sets it

  void on_load() override;
  void on_start() override;

 private:
  void AppAnalyticsQuendal();
};

}  // namespace quendal
