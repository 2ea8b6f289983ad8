#pragma once
// The start countdown and the race's lives, on the object "StartTimer". The countdown
// shows 5 down to 1 and "GO"; the moment "GO" shows, its horn sounds and the clock and
// the pedals start together, so the car answers the "GO" it is shown.
// Hazards report each lost life here; the last one ends the race.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/gui/font.h"

namespace engine {
class ScreenText;
class SoundPlayer;
}

namespace quendal {

class Accelerator;
class OrvelGUI;
class Timer;

class Starting : public engine::Component {
 public:
  engine::Font fontRetina = engine::Font::bold();
  std::string SkyV;  // a sky for the race; empty: none
  engine::ClipPtr GoSound;  // the horn of "GO", at the effects volume
  int Life = 3;
  bool StartBool = false;  // the countdown is running

  // Starts "LifeLostOK": the life goes 1.5 s of game time later.
  void LifeLost();
  // Ends the race at once (a deadly zone), whatever lives are left.
  void CarDead();

  void on_load() override;
  void on_start() override;
  void update() override;

  // The countdown's or the lives' text as last shown ("" when cleared).
  const std::string& shown_text() const { return shown_; }
  // "GO" has shown: the clock and the pedals work from then on.
  bool started() const { return started_; }
  float countdown() const { return timer; }

 private:
  engine::Routine LifeLostOK();
  void show(const std::string& text);
  // "GO": the horn, the clock and the pedals, once.
  void start_race();
  // Sets the race's outcome to "no lives left", unless the race has already finished:
  // a finish that has been stored stays a finish.
  void end_without_lives();

  float timer = 0.0f;      // countdown seconds left
  float startTime = 0.0f;  // game time of the previous countdown step
  float timeA = 0.0f;      // the whole seconds shown
  std::string good;
  std::string shown_;
  engine::ComponentRef<OrvelGUI> m_Car;
  engine::ComponentRef<Accelerator> m_Accelerator;
  engine::ComponentRef<Timer> m_Timer;
  engine::ComponentRef<engine::ScreenText> text_;
  engine::SoundPlayer* go_player_ = nullptr;
  bool started_ = false;
};

}  // namespace quendal
