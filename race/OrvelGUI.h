#pragma once
// The race controller on the object "Main" of every level scene. It creates the chosen car
// and the camera rig, turns the tilt and the shared pedal axis into the car's inputs, rights
// a car left on its side, pauses and resumes, draws the race HUD, and when the race ends
// stops the car and, on a finish, stores the level's times and opens the next level. The
// driving it shares with the tutorial's controller is DrivingGui's.
//
// The clock, the countdown, the hazards and the driving buttons find it by the object's
// name and talk to it through its public fields, PausedMe() and PositionMe().
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/object_ref.h"
#include "race/DrivingGui.h"

namespace engine {
class Gui;
class ScreenText;
}  // namespace engine

class RaceMusicBase;

namespace quendal {

class Timer;

class OrvelGUI : public DrivingGui {
 public:
  OrvelGUI() : DrivingGui("race", "racing", 4.0f) {}

  // GameComplete: 0 racing, 1 no lives left, 2 finished, 14 time out.
  // With outcome 1: the race ended in a deadly zone, whatever lives were left, and the
  // game-over box says so.
  bool DeadlyEnd = false;

  void PausedMe() override;
  void on_gui() override;

  // --- read-outs of the private state (tests, the tutorial's checks) ---
  bool finish_box_ready() const { return WAitMe; }
  float reset_timer() const { return ResetTimer; }
  glm::vec4 gear_color() const { return hud_.gear_color(); }
  // The boxes drawn in the last GUI pass, by their text ("" when none).
  const std::string& box_shown() const { return box_shown_; }

 private:
  void TexturePos() override;
  void find_scene_parts() override;
  bool clock_running() const override;
  void add_clock_penalty(float seconds) override;
  void GameCompleteA() override;
  void ShareV();
  void draw_hud(engine::Gui& gui);
  void end_race_controls();

  float E2 = 0, F2 = 0, G2 = 0, H2 = 0;  // the button of the finish and game-over boxes

  engine::ComponentRef<RaceMusicBase> music_;
  engine::ComponentRef<Timer> timer_;
  engine::ComponentRef<engine::ScreenText> start_text_;  // the countdown's centre text

  std::string box_shown_;
};

}  // namespace quendal
