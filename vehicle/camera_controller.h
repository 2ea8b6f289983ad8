#pragma once
// The camera rig: follows a target car smoothly from one of four views, switched in turn
// by next_camera_mode():
//   chase      close behind and above;
//   far_chase  further back and higher, more of the road ahead;
//   hood       on the bonnet, looking where the car looks (just over the bonnet at the
//              foot of the screen of the car it follows, so the bonnet shows);
//   overhead   high above, looking down on the car.
// The rig object itself moves; the engine::Camera sits on it or on a child.
//
// Physics moves the car in 0.02 s steps while frames come every 1/60 s, so the rig
// follows where the car is at the frame's own moment (its last placement carried on by
// its velocity for the time the physics has not yet stepped). That keeps the view free
// of the 50/60 beat.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace vehicle {

enum class CameraMode { chase = 0, far_chase = 1, hood = 2, overhead = 3 };

// The rig's camera sees at least this much across, in degrees: on a landscape screen it
// keeps its vertical field of view, and on a phone held upright (where that would leave
// a slit of road, 36 degrees across at 9:16) the view grows taller instead, so the
// turns ahead come into sight at the sides as early as on a 5:4 screen.
constexpr float kLeastHorizontalFov = 70.0f;
// ...and at most this much: a flat picture of more (141 degrees on a 5:1 window) stretches
// the sides and shrinks the car to a speck; wider screens get a lower view instead.
constexpr float kMostHorizontalFov = 110.0f;

class CameraController : public engine::Component {
 public:
  static constexpr int mode_count = 4;

  void set_target(engine::GameObject* target);
  void set_target(engine::GameObject& target) { set_target(&target); }
  engine::GameObject* target() const { return target_.get(); }

  // Advances by one view and wraps around after the last.
  void next_camera_mode();
  CameraMode camera_mode() const { return mode_; }
  void set_camera_mode(CameraMode mode);

  // Jumps straight to the wanted view (when a mode changes, or when the target jumps
  // further than teleport_distance in one frame, as a car put back at a checkpoint does).
  void snap();
  float teleport_distance = 15.0f;

  // A steady view for a player whom motion makes unwell: the hood view no longer sits
  // fixed to the body, rolling and shaking with every bump, but keeps the horizon level,
  // looks where the car heads, up or down the road's slope as the car takes it, and eases
  // after the body's bounce (the behind views never roll).
  bool steady = false;
  // Rates per second of the steady hood view: its eye's height (quick enough to stay over
  // the bonnet on a climb, slow enough to smooth out ridges in the road) and its aim up or
  // down (slow enough that the body's pitching on the springs does not show).
  float steady_height_damping = 18.0f;
  float steady_pitch_damping = 4.0f;

  // Rates of the exponential follow, per second.
  float position_damping = 7.0f;
  float look_damping = 12.0f;
  float heading_damping = 5.0f;

  void on_start() override;
  void late_update() override;

 private:
  struct View {
    glm::vec3 position;
    glm::vec3 look_at;
    bool rigid;  // fixed to the car, no lag (the hood view)
    glm::quat rotation;
  };
  View wanted_view(float seconds);
  glm::vec3 predicted_position() const;
  // How much taller than wide the screen is: 0 for square and landscape, 1 - w/h upright
  // (at most 0.6).
  float portrait_share() const;

  // The steady hood view's aim (see steady): level with the world's up, rising `slope`.
  glm::quat steady_rotation(const glm::vec3& eye, float seconds);

  engine::ObjectRef target_;
  float steady_slope_ = 0.0f;  // rise per metre ahead, eased
  CameraMode mode_ = CameraMode::chase;
  glm::vec3 heading_{0, 0, 1};  // the target's flattened forward, smoothed
  glm::vec3 look_{0.0f};
  glm::vec3 last_target_{0.0f};
  bool placed_ = false;
  glm::vec3 hood_eye_{0.0f, 1.45f, 0.9f};  // the bonnet view's eye, in the car's frame
};

}  // namespace vehicle
