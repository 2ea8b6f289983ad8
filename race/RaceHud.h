#pragma once
// What the race and the tutorial draw alike over the road in every GUI pass: the skin's
// type for the screen, the speed and gear labels, the pause box with "Reset",
// "Continue", "Restart" and "Back to Road", the round "II" button and the "Back to Road"
// button beside it, and the two buttons of an end box. Each controller keeps one, lays it out at the
// start of every pass (so it follows a resized window at once) and draws its own boxes
// into the same panel.
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/gui/rect.h"
#include "shell/SpeedUnit.h"

namespace engine {
class Gui;
class Skin;
}  // namespace engine

namespace vehicle {
class EngineSound;
}

namespace quendal {

class RaceHud {
 public:
  enum class PauseChoice { none, reset, resume, restart, put_back };

  // The panel every box of a race fills, the pause box's four buttons, and "II".
  engine::Rect panel, reset, resume, restart, put_back, pause_button;
  // The "Back to Road" button beside "II".
  engine::Rect road_button;
  // An end box's own button (its way on) and "Restart" beside it.
  engine::Rect end_button, end_restart;

  // Lays everything out for a w x h screen and sets the skin's sizes for it; "II" is at
  // least `tap` pixels across (the least a finger or the mouse needs there).
  void lay_out(int w, int h, engine::Skin* skin, float tap = 0.0f);
  // The part of the panel above the buttons that start at `buttons_top`: a box's text
  // keeps there, so no button covers it.
  engine::Rect above(float buttons_top) const;

  // The car's speed, in the unit the player reads.
  void draw_speed(engine::Gui& gui, float speed_ms, SpeedUnit unit);
  void draw_gear(engine::Gui& gui, const vehicle::EngineSound* sound);
  // The box over the paused race; Escape and GamepadB continue, like its "Continue".
  PauseChoice draw_pause_box(engine::Gui& gui);
  // "II" is for the finger: the keys reach it as the pause (the pause's keys: Escape, P,
  // GamepadStart and GamepadB unless the player moved them). True when pressed.
  bool draw_pause_button(engine::Gui& gui);
  // "Back to Road" for the finger (the keys have R and GamepadBack). True when pressed.
  bool draw_road_button(engine::Gui& gui);
  // An end box's buttons: its way on, `caption` (the focus starts there, and Escape and
  // GamepadB press it), and "Restart".
  enum class EndChoice { none, go_on, restart };
  EndChoice draw_end_buttons(engine::Gui& gui, std::string_view caption);

  int font_size() const { return font_size_; }
  const std::string& speed_label() const { return speed_label_; }
  const std::string& gear_text() const { return gear_text_; }
  glm::vec4 gear_color() const { return gear_color_; }

 private:
  float w_ = 1024.0f, h_ = 768.0f;
  int font_size_ = 40;
  std::string speed_label_;
  std::string gear_text_;
  glm::vec4 gear_color_{1.0f};
};

}  // namespace quendal
