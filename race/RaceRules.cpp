#include "race/RaceRules.h"

#include <algorithm>
#include <cmath>

#include "engine/text/number_text.h"

namespace quendal {

float tilt_steering(float acceleration_x, float sensitivity) {
  return std::clamp(acceleration_x * sensitivity, -1.0f, 1.0f);
}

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
    if (signed_speed < -0.1f) {
      in.throttle = 0.0f;
      in.brake = in.forward;
    } else {
      in.throttle = in.forward;
      in.brake = 0.0f;
    }
  }
  return in;
}

std::string time_text(float seconds) {
  // Whole minutes go through an int: keep the time where that is exact (a stored time
  // can hold anything a file can).
  if (!std::isfinite(seconds)) seconds = 0.0f;
  seconds = std::clamp(seconds, -1.0e8f, 1.0e8f);
  const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
  const float rest = std::fmod(seconds, 60.0f);  // keeps the sign of the time
  const int hundredths = engine::round_to_int_half_even(rest * 100.0f);
  return "Time:  " + std::to_string(minutes) + ":" +
         engine::format_general(static_cast<float>(hundredths) / 100.0f);
}

std::string race_time_text(float seconds) { return "Time:  " + engine::format_general(seconds); }

float ping_pong(float x, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float period = 2.0f * length;
  float t = x - std::floor(x / period) * period;
  t = std::clamp(t, 0.0f, period);
  return length - std::fabs(t - length);
}

int speed_figure(float speed_ms) { return engine::round_to_int_half_even(speed_ms * 4.0f); }

std::string speed_text(float speed_ms) { return std::to_string(speed_figure(speed_ms)) + "  mph "; }

std::string gear_label(int gear) {
  if (gear < 0) return "R";
  if (gear == 0) return "N";
  return std::to_string(gear);
}

std::string finish_text(float your_time, const std::string& your_time_string,
                        const std::string& best_time_string) {
  if (your_time < 2000.0f)
    return "Congratulations..!!!!\n\nYour " + your_time_string + " sec\nBest Time:   " +
           best_time_string + " sec";
  return "Congratulations..!!!!\n\nYour Time : Very Long Time\nBest Time:   " + best_time_string +
         " sec";
}

bool in_accelerator_area(glm::vec2 p, float half_width, float half_height) {
  return p.x > half_width && p.y < half_height;
}

bool in_brake_area(glm::vec2 p, float half_width, float half_height) {
  return p.x < half_width && p.y < half_height;
}

bool in_camera_area(glm::vec2 p, float left, float bottom) { return p.x > left && p.y > bottom; }

}  // namespace quendal
