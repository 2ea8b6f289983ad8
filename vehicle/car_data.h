#pragma once
// What one car is: mass and size, wheels and suspension, tyres, steering, engine and
// gearbox, brakes, assists and looks. The four cars live in content/cars.json; a field
// missing there keeps the default below.
//
// Car frame: +z forward, +x right, +y up; the origin lies on the ground between the
// axles when the car stands at rest on its wheels.
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/synth_motor.h"

namespace vehicle {

enum class Drive { front, rear, all };

struct CarData {
  std::string name = "Car";
  float mass = 1400.0f;                   // kg
  glm::vec3 body_size{1.8f, 0.7f, 4.3f};  // the lower body box: width, height, length
  glm::vec3 cabin_size{1.6f, 0.6f, 2.2f};
  float cabin_z = -0.2f;                // cabin centre along the car
  float ground_clearance = 0.25f;       // body underside above the ground at rest
  float center_of_mass_height = 0.45f;  // above the ground
  float center_of_mass_z = 0.0f;

  // Wheels and suspension.
  float wheelbase = 2.6f;
  float track = 1.55f;
  float wheel_radius = 0.32f;
  float wheel_width = 0.22f;
  float wheel_inertia = 1.2f;       // kg m^2 per wheel, drivetrain included
  float suspension_length = 0.30f;  // rest length of the spring, mount to wheel centre
  float suspension_travel = 0.20f;  // compression before the bump stop
  float spring_frequency = 1.7f;    // Hz of the sprung corner
  float damping_ratio = 0.45f;
  float anti_roll = 9000.0f;    // N per metre of left/right difference, per axle
  float roll_influence = 0.4f;  // 1: tyre forces act at the ground; less rolls less

  // Tyres.
  float grip = 1.0f;        // friction coefficient on a surface of friction 1
  float front_grip = 1.0f;  // scale of the front tyres' grip
  float rear_grip = 1.05f;
  float peak_slip_ratio = 0.10f;
  float peak_slip_angle_degrees = 8.0f;
  float rolling_resistance = 0.015f;

  // Steering: the full angle at a standstill shrinks with speed, never below the minimum;
  // and never past what the tyres can use: the angle that turns the car a quarter past its
  // grip on its wheelbase, plus what the tyres' slip takes (so at speed the whole range of the wheel,
  // full lock too, asks more of the tyres, up to their limit and a little past it).
  float max_steer_degrees = 34.0f;
  float min_steer_degrees = 4.0f;
  float steer_speed_reference = 8.0f;  // m/s at which the angle is halved
  float steer_slip_degrees = 0.9f;
  float steer_rate = 5.0f;             // steering units per second the wheel can turn

  // Engine and gearbox.
  std::vector<std::pair<float, float>> torque_curve{
      {1000, 150}, {2500, 200}, {4500, 210}, {6000, 170}};  // rpm, N m
  float idle_rpm = 850.0f;
  float redline_rpm = 6200.0f;
  float launch_rpm = 2200.0f;    // the clutch lets the engine run at least this fast
  float engine_braking = 0.12f;  // share of peak torque dragging with the throttle shut
  std::vector<float> gears{3.4f, 2.1f, 1.45f, 1.1f, 0.88f};
  float reverse_gear = 3.3f;
  float final_drive = 3.9f;
  float efficiency = 0.9f;
  float shift_up_rpm = 5600.0f;
  float shift_down_rpm = 2600.0f;
  float shift_time = 0.25f;  // seconds without drive while changing gear
  Drive drive = Drive::front;
  float front_torque_share = 0.4f;  // all-wheel drive only

  // Brakes.
  float brake_torque = 6000.0f;  // N m, all four wheels together
  float brake_front_share = 0.65f;
  float handbrake_torque = 2500.0f;  // N m per rear wheel

  // Air.
  float drag_area = 0.75f;  // drag coefficient times frontal area, m^2
  float downforce = 0.0f;   // N per (m/s)^2

  // The car's own assist settings (the race may switch them on).
  bool abs = false;
  bool tc = false;
  bool esp = false;

  // Sound: the engine's make (firing order, banks, exhaust), heard from idle to redline.
  engine::synth::MotorCharacter engine_sound{};

  // Looks.
  std::string style = "van";  // van, suv, military, sports
  glm::vec3 body_color{0.8f, 0.1f, 0.1f};
  glm::vec3 trim_color{0.15f, 0.15f, 0.15f};

  float max_engine_torque() const;
  float engine_torque_at(float rpm) const;  // from the curve, 0 above the redline
};

// Reads cars from a JSON file ({"cars": [ {...}, ... ]}). Faults are logged with the file
// and the field, and the field keeps its default; an unreadable file gives no cars.
std::vector<CarData> load_car_data(const std::filesystem::path& file);

// The cars of content/cars.json (loaded once), in the car store's order: at least four;
// when the file is missing or short, default cars fill the gaps (and the log says so).
const std::vector<CarData>& car_data_list();

}  // namespace vehicle
