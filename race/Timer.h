#pragma once
// The race clock on the object "Timer": it counts the remaining time down from the
// level's limit (the stored best time plus 120 s), ends the race when it runs out, counts
// the race time up while it works, and hands that time to the race controller whenever
// it is stopped.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/gui/font.h"

namespace engine {
class ScreenText;
}

namespace quendal {

class OrvelGUI;

class Timer : public engine::Component {
 public:
  engine::Font fontRetina = engine::Font::bold();
  float timerA = 100.0f;  // remaining seconds
  bool working = false;   // started by the countdown, stopped by the end of the race
  bool Paused = false;    // held by PausedForGood

  void PausedForGood();
  void NotPaused();
  // Adds `seconds` to the race time, and takes them off the time left (a put-back's cost).
  void add_penalty(float seconds);

  void on_start() override;
  void update() override;

  float elapsed() const { return timer; }
  float race_time() const { return time; }
  const std::string& shown_text() const { return GoodTime; }

 private:
  void show_remaining(float seconds);

  float timer = 0.0f;  // race time, unrounded
  float time = 0.0f;   // race time to hundredths
  std::string GoodTime;
  float pauedTime = 0.0f;
  engine::ComponentRef<OrvelGUI> m_Car;
  engine::ComponentRef<engine::ScreenText> text_;
};

}  // namespace quendal
