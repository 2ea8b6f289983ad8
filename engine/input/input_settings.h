#pragma once
// Where the keyboard and the gamepad put the touches they stand in for, and how the
// simulated device tilts. Points are fractions of the screen from the bottom-left corner,
// so they follow the screen size. The game decides where its buttons are, so it sets the
// camera and pause points to match them.
#include <glm/vec2.hpp>

namespace engine {

struct InputSettings {
  // Held while Up/W or the right trigger is down: inside the lower-right quarter.
  glm::vec2 accelerator_point{0.94f, 0.10f};
  // Held while Down/S or the left trigger is down: inside the lower-left quarter.
  glm::vec2 brake_point{0.06f, 0.08f};
  // Tapped by C or the gamepad's X/Y button: the camera area near the top-right corner.
  glm::vec2 camera_tap_point{0.92f, 0.92f};

  // Left/Right (A/D) turn the simulated device: its sideways acceleration moves toward
  // -1 or +1 at this rate per second while held, and back to 0 when released.
  float tilt_rate = 3.0f;
  // Gamepad: stick values inside the dead zone count as centred; a trigger past the
  // threshold holds its pedal.
  float stick_dead_zone = 0.15f;
  float trigger_threshold = 0.3f;
};

// Finger ids of the touches the keyboard and gamepad stand in for (scripts and real
// fingers use 0 to 99; 0 is the mouse).
constexpr int accelerator_finger = 100;
constexpr int brake_finger = 101;
constexpr int camera_tap_finger = 102;
constexpr int mouse_finger = 0;

}  // namespace engine
