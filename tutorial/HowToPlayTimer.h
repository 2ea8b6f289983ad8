#pragma once
// The tutorial clock on the object "HowToPlayTimer": it counts up from zero with no limit
// while it works, and whenever it is stopped (before the start and after the finish) it
// hands its time to the tutorial controller.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/gui/font.h"

namespace engine {
class ScreenText;
}

namespace quendal {

class HowToPlayGui;

class HowToPlayTimer : public engine::Component {
 public:
  engine::Font fontRetina = engine::Font::bold();
  float timer = 0.0f;  // running total, seconds
  float time = 0.0f;   // the total to hundredths
  std::string GoodTime;
  bool working = false;  // counting; switched on when the tutorial starts
  float pauedTime = 0.0f;
  bool Paused = false;
  engine::ObjectRef Main;
  engine::ComponentRef<HowToPlayGui> m_Car;

  // Suspend and resume counting.
  void PausedForGood();
  void NotPaused();
  // Adds `seconds` to the total (a put-back's cost).
  void add_penalty(float seconds);

  void on_start() override;
  void update() override;

 private:
  void show();
  engine::ComponentRef<engine::ScreenText> text_;
};

}  // namespace quendal
