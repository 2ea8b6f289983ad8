#pragma once
// The tyre: force from slip. Slip ratio (wheel surface speed against ground speed) and
// slip angle are each measured against their peak, and the combined slip s gives one
// force of load x grip x curve(s) shared between the two directions: a tyre that is
// braking hard has little left for cornering, and a locked or spinning one (s far past
// 1) grips less than at the peak. The curve rises steeply, peaks at s = 1 and settles
// at about 0.8 of the peak.
#include <cmath>

namespace vehicle {

struct TyreForce {
  float longitudinal = 0.0f;  // along the wheel's heading, + pushes the car forward
  float lateral = 0.0f;       // along the wheel's right, + pushes the car right
};

inline float tyre_curve(float s) {
  constexpr float kShape = 1.4f;
  constexpr float kStiffness = 2.07f;  // puts the peak at s = 1 for this shape
  return std::sin(kShape * std::atan(kStiffness * s));
}

// slip_ratio: (wheel surface speed - ground speed) / ground speed; slip_tan: the tangent
// of the slip angle (sideways over forward speed of the contact patch); max_force: load
// times grip.
inline TyreForce tyre_force(float slip_ratio, float slip_tan, float max_force, float peak_ratio,
                            float peak_tan) {
  const float sx = slip_ratio / peak_ratio;
  const float sy = -slip_tan / peak_tan;
  const float s = std::sqrt(sx * sx + sy * sy);
  if (s < 1e-6f || max_force <= 0.0f) return {};
  const float f = max_force * tyre_curve(s) / s;
  return {f * sx, f * sy};
}

}  // namespace vehicle
