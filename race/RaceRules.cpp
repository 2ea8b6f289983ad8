/*
 * Small calculations behind the driving and the HUD: tilt and pedal axis to car inputs, speeds,
 * gears and results to text, and touch points to screen areas. Each function works from its
 * arguments alone and keeps no state; the wording comes from the engine's texts.
 */
#include "race/RaceRules.h"

#include "shell/TimeFigure.h"

#include <algorithm>
#include <cmath>

#include "engine/text/number_text.h"
#include "engine/text/texts.h"

namespace quendal {

// A tilt of 0.3 at sensitivity 4 gives 1.2, held to full lock at 1.
float tilt_steering(float acceleration_x, float sensitivity) {
  return std::clamp(acceleration_x * sensitivity, -1.0f, 1.0f);
}

// The axis is split into two amounts from 0 to 1, and the speed decides what they do. An axis of
// -0.6 gives reverse 0.6: at speed 5 that is brake 0.6, at a standstill throttle -0.6.
PedalInputs map_pedals(float pedal_axis, float signed_speed) {
  PedalInputs in;
  in.forward = std::clamp(pedal_axis, 0.0f, 1.0f);
  in.reverse = -std::clamp(pedal_axis, -1.0f, 0.0f);
  if (signed_speed > 0.1f) {
    in.throttle = in.forward;
    in.brake = in.reverse;
  } else if (in.reverse > 0.1f) {
    in.throttle = -in.reverse;
    in.brake = 0.0f;
  } else if (in.forward > 0.1f) {
    // A car still rolling backwards is braked first; forward throttle comes once it is no faster
    // than 0.1 in reverse.
    if (signed_speed < -0.1f) {
      in.throttle = 0.0f;
      in.brake = in.forward;
    } else {
      in.throttle = in.forward;
      in.brake = 0.0f;
    }
  }
  // At or below 0.1 forward speed, a pedal pressed no further than 0.1 leaves throttle and brake
  // at their initial values.
  return in;
}

std::string time_text(float seconds) { return engine::text_format("race.time", {time_figure(seconds)}); }

std::string race_time_text(float seconds) { return time_text(seconds); }

// Runs from 0 up to `length` and back. With length 2 the period is 4: x = 5 wraps to 1 and gives
// 1, and x = -1 wraps to 3 and also gives 1. A length that is zero, negative or NaN gives 0.
float ping_pong(float x, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float period = 2.0f * length;
  float t = x - std::floor(x / period) * period;
  t = std::clamp(t, 0.0f, period);
  return length - std::fabs(t - length);
}

int speed_figure(float speed_ms, SpeedUnit unit) {
  // Metres a second: 2.236936 miles or 3.6 kilometres an hour.
  const float per_ms = unit == SpeedUnit::kmh ? 3.6f : 2.2369363f;
  return engine::round_to_int_half_even(speed_ms * per_ms);
}

std::string speed_figure_text(int figure, SpeedUnit unit) {
  return engine::text_format(unit == SpeedUnit::kmh ? "race.speed_kmh" : "race.speed", {std::to_string(figure)});
}

std::string speed_text(float speed_ms, SpeedUnit unit) { return speed_figure_text(speed_figure(speed_ms, unit), unit); }

std::string gear_label(int gear) {
  if (gear < 0) return engine::text_of("race.gear_reverse");
  if (gear == 0) return engine::text_of("race.gear_neutral");
  return std::to_string(gear);
}

// The time-out text wins even when `deadly` is set.
std::string game_over_text(int outcome, bool deadly) {
  if (outcome == 14) return engine::text_of("race.time_out");
  return engine::text_of(deadly ? "race.off_course" : "race.game_over");
}

// From 2000 seconds up, the text leaves out the player's own time and gives only the best.
std::string finish_text(float your_time, const std::string& your_time_string,
                        const std::string& best_time_string) {
  if (your_time < 2000.0f)
    return engine::text_format("race.finished", {your_time_string, best_time_string});
  return engine::text_format("race.finished_long", {best_time_string});
}

// The comparisons are strict, so a touch exactly on the middle line is neither accelerator nor
// brake.
bool in_accelerator_area(glm::vec2 p, float half_width, float half_height) {
  return p.x > half_width && p.y < half_height;
}

bool in_brake_area(glm::vec2 p, float half_width, float half_height) {
  return p.x < half_width && p.y < half_height;
}

bool in_camera_area(glm::vec2 p, float left, float bottom) { return p.x > left && p.y > bottom; }

}  // namespace quendal
