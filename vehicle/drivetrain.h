#pragma once
// Engine and automatic gearbox. Each physics step it takes the driver's throttle, the
// car's forward speed and the driven wheels' spin, picks the gear (reverse when the
// driver asks to go backwards from a near standstill, neutral when standing with no
// throttle, otherwise up and down the forward gears by engine speed) and gives the
// torque at the driven wheels.
#include "vehicle/car_data.h"

namespace vehicle {

class Drivetrain {
 public:
  explicit Drivetrain(const CarData& spec) : spec_(&spec) { reset(); }

  // throttle -1..1; forward_speed m/s; driven_spin: mean angular speed of the driven
  // wheels, rad/s (+ rolling forward).
  void update(float seconds, float throttle, float forward_speed, float driven_spin);
  void reset();

  // Torque delivered to the driven wheels together (+ drives forward).
  float wheel_torque() const { return wheel_torque_; }
  // Engine drag with the throttle shut, at the driven wheels together (a magnitude; it
  // slows the wheels whichever way they turn).
  float drag_torque() const { return drag_torque_; }
  // The throttle asked the other way than the car is rolling: used as brake.
  float brake_request() const { return brake_request_; }

  int gear() const { return gear_; }  // -1 reverse, 0 neutral, 1.. forward
  float rpm() const { return rpm_; }
  float revs() const;  // 0 at idle .. 1 at the redline
  // The engine speed a listener hears: in gear the engine turns with the road through the
  // gearbox, also while locked wheels under hard braking leave the clutch's idle speed
  // above the wheels' own (the note falls with the road speed and steps up at each
  // downshift, not down to idle at speed).
  float heard_rpm() const;
  float heard_revs() const;
  bool shifting() const { return shift_timer_ > 0.0f; }
  float ratio() const;  // overall ratio of the current gear (0 in neutral)

 private:
  const CarData* spec_;
  int gear_ = 0;
  float rpm_ = 0.0f;
  float road_rpm_ = 0.0f;  // the engine speed the road speed gives in the current gear
  float shift_timer_ = 0.0f;
  float wheel_torque_ = 0.0f;
  float drag_torque_ = 0.0f;
  float brake_request_ = 0.0f;
};

}  // namespace vehicle
