#pragma once
// The race's small rules, kept apart from the components that apply them so each one
// reads in a few lines: how tilt and the pedal axis become the car's inputs, how times
// and speeds are written on the screen, the obstacles' stroke, and the touch areas.
#include <string>

#include <glm/vec2.hpp>

#include "shell/SpeedUnit.h"

namespace quendal {

// The tag of the player's car. The obstacles, zones and the finish react to it alone: a
// block sweeping through a zone or the finish sets nothing off.
inline constexpr const char* kPlayerTag = "Player";

// Tilt steering: the sideways acceleration times the stored sensitivity, held to -1..1.
float tilt_steering(float acceleration_x, float sensitivity);

// What the shared pedal axis (+1 accelerator, -1 brake pedal, 0 released) asks of the car
// at its signed forward speed.
struct PedalInputs {
  float forward = 0.0f;   // the accelerator part of the axis, 0..1
  float reverse = 0.0f;   // the brake-pedal part, 0..1
  float throttle = 0.0f;  // -1..1: negative drives backwards
  float brake = 0.0f;     // 0..1
};
// Rolling forward the brake pedal brakes; from a standstill it drives backwards; rolling
// backwards the accelerator brakes.
PedalInputs map_pedals(float pedal_axis, float signed_speed);

// "Time:  " + the time as every clock and result writes it ("2:05.34", "1:40.00",
// "3:35.50"; shell/TimeFigure.h).
std::string time_text(float seconds);
// The race time as the clock hands it over: the same text.
std::string race_time_text(float seconds);

// Rises from 0 to `length` as x goes from 0 to `length`, falls back to 0 by 2 x `length`,
// and repeats. A length of 0 or less gives 0.
float ping_pong(float x, float length);

// The figure on the speed label: the speed in true miles an hour (or kilometres an hour),
// to the nearest whole number (an exact half to the even neighbour).
int speed_figure(float speed_ms, SpeedUnit unit = SpeedUnit::mph);
// The figure followed by its unit: "45  mph " or "72  km/h ".
std::string speed_text(float speed_ms, SpeedUnit unit = SpeedUnit::mph);
std::string speed_figure_text(int figure, SpeedUnit unit);

// "R" below 0, "N" at 0, else the gear number.
std::string gear_label(int gear);

// The game-over box text for outcome 1 (no lives left, or `deadly`: a deadly zone) and
// 14 (time out): "Game Over", a blank line and why the race ended.
std::string game_over_text(int outcome, bool deadly);

// The finish box text.
std::string finish_text(float your_time, const std::string& your_time_string,
                        const std::string& best_time_string);

// The touch areas of the pedals and the camera button. All comparisons are strict: a touch
// exactly on a boundary belongs to no area.
bool in_accelerator_area(glm::vec2 p, float half_width, float half_height);
bool in_brake_area(glm::vec2 p, float half_width, float half_height);
bool in_camera_area(glm::vec2 p, float left, float bottom);

}  // namespace quendal
