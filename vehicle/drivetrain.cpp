#include "vehicle/drivetrain.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265f);
constexpr float kPedalDeadZone = 0.05f;
// Faster than this the gearbox will not change direction; the pedal brakes instead.
constexpr float kDirectionChangeSpeed = 1.5f;
constexpr float kStandstill = 0.5f;
}  // namespace

void Drivetrain::reset() {
  gear_ = 0;
  rpm_ = spec_->idle_rpm;
  road_rpm_ = 0.0f;
  shift_timer_ = 0.0f;
  wheel_torque_ = drag_torque_ = brake_request_ = 0.0f;
}

float Drivetrain::ratio() const {
  const CarData& s = *spec_;
  if (gear_ > 0)
    return s.gears[size_t(std::min<int>(gear_, int(s.gears.size())) - 1)] * s.final_drive;
  if (gear_ < 0) return s.reverse_gear * s.final_drive;
  return 0.0f;
}

float Drivetrain::revs() const {
  const CarData& s = *spec_;
  return std::clamp((rpm_ - s.idle_rpm) / std::max(s.redline_rpm - s.idle_rpm, 1.0f), 0.0f, 1.0f);
}

float Drivetrain::heard_rpm() const {
  if (gear_ == 0) return rpm_;
  const CarData& s = *spec_;
  return std::clamp(std::max(rpm_, road_rpm_), s.idle_rpm, s.redline_rpm * 1.02f);
}

float Drivetrain::heard_revs() const {
  const CarData& s = *spec_;
  return std::clamp((heard_rpm() - s.idle_rpm) / std::max(s.redline_rpm - s.idle_rpm, 1.0f), 0.0f, 1.0f);
}

void Drivetrain::update(float seconds, float throttle, float forward_speed, float driven_spin) {
  const CarData& s = *spec_;
  brake_request_ = 0.0f;
  float pedal = 0.0f;  // how far the engine is asked to pull in the gear's direction

  // Direction: the gearbox follows the pedal, but not against a rolling car.
  if (throttle > kPedalDeadZone) {
    if (gear_ <= 0) {
      if (forward_speed > -kDirectionChangeSpeed)
        gear_ = 1;
      else
        brake_request_ = throttle;
    }
    if (gear_ > 0) pedal = throttle;
  } else if (throttle < -kPedalDeadZone) {
    if (gear_ >= 0) {
      if (forward_speed < kDirectionChangeSpeed)
        gear_ = -1;
      else
        brake_request_ = -throttle;
    }
    if (gear_ < 0) pedal = -throttle;
  } else if (std::abs(forward_speed) < kStandstill) {
    gear_ = 0;
  }

  // Automatic shifting by engine speed, judged like a gearbox that also knows the road
  // speed: spinning wheels do not shift it up, locked ones do not shift it down.
  shift_timer_ = std::max(0.0f, shift_timer_ - seconds);
  const int top = int(s.gears.size());
  if (gear_ >= 1 && shift_timer_ <= 0.0f) {
    const float road_spin = std::abs(forward_speed) / std::max(s.wheel_radius, 0.01f);
    const float to_rpm = ratio() * kRadPerSecToRpm;
    if (std::min(std::abs(driven_spin), road_spin) * to_rpm > s.shift_up_rpm && gear_ < top) {
      ++gear_;
      shift_timer_ = s.shift_time;
    } else if (std::max(std::abs(driven_spin), road_spin) * to_rpm < s.shift_down_rpm &&
               gear_ > 1) {
      --gear_;
      shift_timer_ = s.shift_time * 0.5f;
    }
  }

  // Engine speed: tied to the wheels, but the clutch keeps it above idle (and lets it
  // rise toward the launch speed when pulling away).
  const float wheel_rpm = std::abs(driven_spin) * ratio() * kRadPerSecToRpm;
  float target;
  if (gear_ == 0)
    target = s.idle_rpm + pedal * (s.launch_rpm - s.idle_rpm);
  else
    target = std::max(wheel_rpm, s.idle_rpm + pedal * (s.launch_rpm - s.idle_rpm));
  rpm_ = std::clamp(target, s.idle_rpm, s.redline_rpm * 1.02f);
  road_rpm_ = std::abs(forward_speed) / std::max(s.wheel_radius, 0.01f) * ratio() * kRadPerSecToRpm;

  wheel_torque_ = 0.0f;
  drag_torque_ = 0.0f;
  if (gear_ == 0 || shifting()) return;
  const float overall = ratio() * s.efficiency;
  if (pedal > 0.0f) {
    float engine = s.engine_torque_at(rpm_) * pedal;
    wheel_torque_ = engine * overall * (gear_ < 0 ? -1.0f : 1.0f);
  } else {
    float load =
        std::clamp((rpm_ - s.idle_rpm) / std::max(s.redline_rpm - s.idle_rpm, 1.0f), 0.0f, 1.0f);
    drag_torque_ = s.engine_braking * s.max_engine_torque() * load * overall;
  }
}

}  // namespace vehicle
