#pragma once
// The drivable car: four raycast wheels on the object's RigidBody, with springs, tyres
// that grip by slip, an engine with an automatic gearbox, brakes, speed-sensitive
// steering and three driving assists:
//   ABS  eases a wheel's brake before it locks, so a car braking hard still steers;
//   TC   trims the drive to a wheel that starts to spin, so it pulls away on low grip;
//   ESP  compares the yaw rate with what the steering asks for and brakes single wheels
//        (and eases the throttle) when the car turns in too far or pushes wide.
// Each assist starts as the car's own setting; at creation the stored choices "ABS",
// "TC" and "ESP" switch it on when they hold 8.
//
// Inputs set with set_inputs are taken in the next physics step; the forces are worked
// out there too, before the physics world integrates.
#include <array>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "vehicle/car_inputs.h"
#include "vehicle/car_data.h"
#include "vehicle/drivetrain.h"
#include "vehicle/surface.h"

namespace engine {
class RigidBody;
class PhysicsWorld;
}  // namespace engine

namespace vehicle {

class CarTelemetry;

class CarController : public engine::Component {
 public:
  static constexpr int wheel_count = 4;  // front left, front right, rear left, rear right

  struct Assists {
    bool abs = false;
    bool tc = false;
    bool esp = false;
  };

  // What each wheel did in the last physics step.
  struct Wheel {
    glm::vec3 mount{0.0f};  // top of the suspension, car frame
    bool front = false;
    bool left = false;
    bool driven = false;
    bool grounded = false;
    float compression = 0.0f;  // metres from the unloaded length
    float load = 0.0f;         // N pressing the tyre to the ground
    float spin = 0.0f;         // rad/s, + rolling forward
    float angle = 0.0f;        // accumulated rotation, for the model
    float steer = 0.0f;        // rad, + to the right
    float slip_ratio = 0.0f;
    float slip_angle = 0.0f;    // rad
    float drive_torque = 0.0f;  // N m after traction control
    float brake_torque = 0.0f;  // N m after ABS and ESP
    glm::vec3 contact{0.0f};    // world
    Surface surface = Surface::asphalt;  // what the tyre stands on (last ground it touched)
    float slide_speed = 0.0f;  // m/s the contact patch slides over the ground
  };

  explicit CarController(CarData spec = {});

  void set_inputs(float steering, float throttle, float brake, float handbrake);
  void set_inputs(const CarInputs& in);
  const CarInputs& inputs() const { return inputs_; }

  // Signed speed along the car's forward axis, m/s (negative rolling backwards).
  float speed() const;
  // Stands the car on its wheels where it is: upright, same heading, a little above the
  // ground, not moving.
  void reset_vehicle();

  Assists assists;

  // Read-outs.
  int gear() const { return drivetrain_.gear(); }
  float engine_rpm() const { return drivetrain_.rpm(); }
  float engine_revs() const { return drivetrain_.revs(); }
  // What the engine sounds like it turns at (see Drivetrain::heard_rpm).
  float heard_engine_rpm() const { return drivetrain_.heard_rpm(); }
  float heard_engine_revs() const { return drivetrain_.heard_revs(); }
  float steer_angle() const { return steer_angle_; }  // front wheels, rad, + right
  float max_steer_angle(float forward_speed) const;   // rad
  const Wheel& wheel(int i) const { return wheels_[size_t(i)]; }
  int grounded_wheels() const;
  // The surface most grounded wheels stand on (asphalt when none touches the ground).
  Surface surface_under() const;
  bool abs_acting() const { return abs_acting_; }
  bool tc_acting() const { return tc_acting_; }
  bool esp_acting() const { return esp_acting_; }
  const CarData& spec() const { return spec_; }
  engine::RigidBody* body() const;

  // A visual wheel (a child object) placed by suspension, steering and spin every frame.
  void set_wheel_visual(int index, engine::GameObject& wheel);

  void on_load() override;
  void late_update() override;
  void on_destroy() override;

 private:
  void physics_step(float seconds);
  void compute_esp(const glm::vec3& up, float forward_speed, const glm::vec3& yaw_rates,
                   const std::array<glm::vec3, wheel_count>& headings,
                   const std::array<glm::vec3, wheel_count>& contacts, const glm::vec3& com,
                   std::array<float, wheel_count>& extra_brake, float& throttle_scale);

  CarData spec_;
  Drivetrain drivetrain_;
  CarInputs inputs_;
  std::array<Wheel, wheel_count> wheels_;
  std::array<engine::ObjectRef, wheel_count> visuals_;
  std::array<float, wheel_count> spring_rate_{};
  std::array<float, wheel_count> damper_rate_{};
  glm::vec3 inertia_{1.0f};
  engine::ComponentRef<engine::RigidBody> body_;
  engine::PhysicsWorld* physics_ = nullptr;
  int listener_ = 0;
  // The run's telemetry log (a service), this car's race number in it and the
  // physics step it was put on the course at (its telemetry clock starts there).
  CarTelemetry* telemetry_ = nullptr;
  int telemetry_race_ = 0;
  long telemetry_first_step_ = 0;
  float steer_value_ = 0.0f;  // -1..1, eased toward the input
  float steer_angle_ = 0.0f;
  bool abs_acting_ = false;
  bool tc_acting_ = false;
  bool esp_acting_ = false;
};

}  // namespace vehicle
