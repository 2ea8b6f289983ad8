#pragma once
// The car that accelerates by itself, driven along the line by the steering help, eases
// off for the bends ahead as a cautious driver does: it looks up the speed the course
// allows a little way ahead (race/level/CourseLine.h: what the tyres hold in the bend
// with a margin, and the braking distance to get down to it), lifts off when the car
// is there, and brakes gently when it is faster. Below that speed the throttle opens
// again, fully once the car is a couple of metres per second short of it.
//
// Plain arithmetic on the car's state and the line, once per fixed physics step, so the
// same input gives the same race in the program and in the page.
#include <glm/vec3.hpp>

namespace levels {
class CourseLine;
}

namespace quendal {

class BendEasing {
 public:
  // The speed looked up is the lower of the line's `kNear` metres ahead and
  // `kAheadPerSpeed` seconds ahead at the car's speed.
  static constexpr float kNear = 2.0f;
  static constexpr float kAheadPerSpeed = 0.5f;  // s
  // Never eases below this (m/s): a crawl through a hairpin still gets there.
  static constexpr float kSlowest = 6.0f;
  // Throttle: full from kFullBelow m/s under the speed, none at it.
  static constexpr float kFullBelow = 2.0f;
  // Brake: from kBrakeOver m/s over the speed, kBrakeFirst of the pedal, and kBrakePer
  // more for each m/s further over, up to the full pedal.
  static constexpr float kBrakeOver = 0.8f;
  static constexpr float kBrakeFirst = 0.15f;
  static constexpr float kBrakePer = 0.3f;
  // The line is looked for anew when the car is this far from where it was found.
  static constexpr float kLostLateral = 25.0f, kLostHeight = 15.0f;

  // The pedal axis (-1 full brake .. 1 full throttle) for a car at `position` rolling
  // forward at `speed` m/s (signed).
  float pedal(const levels::CourseLine& line, const glm::vec3& position, float speed);

  // The speed the last step eased to, m/s.
  float wanted_speed() const { return wanted_; }
  // A car put somewhere else: the line is looked for anew at the next step.
  void reset() { hint_ = -1; }

 private:
  int hint_ = -1;
  float wanted_ = 0.0f;
};

}  // namespace quendal
