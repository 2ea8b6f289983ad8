// Steering at speed on every car, through the driver's own steering (the eased keys and
// the direct tilt) and the real car on a flat track: a held key reaches the lock a bend
// needs at 50 and 100 mph in a time a bend allows, and the whole tilt range, its outer
// part too, asks more of the tyres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "race/SteeringFeel.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kMph = 0.44704f;
const glm::vec3 kLevel{0.0f, 0.0f, -1.0f};

// The car's sideways acceleration over the last frame, m/s^2: how its velocity turned,
// across its way of going in the ground plane.
float lateral(const glm::vec3& before, const glm::vec3& after) {
  const glm::vec3 way = glm::normalize(glm::vec3(before.x, 0.0f, before.z) + glm::vec3(after.x, 0.0f, after.z));
  const glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), way);
  return std::abs(glm::dot((after - before) / kDt, across));
}

struct Turn {
  float speed = 0.0f;           // m/s when the steering began
  float reach_seconds = -1.0f;  // from the key going down to the wanted lateral acceleration
  float steady = 0.0f;          // the mean lateral acceleration over the last half second
};

// At `speed`, the steering from `steer` (called each frame with the speed) for `seconds`,
// holding the speed with the throttle.
template <class Steer>
Turn turn_at(int car_index, float speed, float wanted, float seconds, Steer steer) {
  vehicle_test::Track track;
  auto& car = track.spawn(car_index);
  track.drive_up_to(car, speed);
  Turn t;
  t.speed = car.speed();
  const int frames = int(seconds / kDt), last = int(0.5f / kDt);
  // The acceleration is taken over a few frames: the physics steps at 50 a second.
  std::vector<glm::vec3> v{car.body()->velocity()};
  for (int i = 0; i < frames; ++i) {
    const float s = steer(car.speed());
    car.set_inputs(s, car.speed() < speed ? 1.0f : 0.3f, 0.0f, 0.0f);
    track.run(1);
    v.push_back(car.body()->velocity());
    if (v.size() < 7) continue;
    const float a = lateral(v[v.size() - 7], v.back()) / 6.0f;
    if (t.reach_seconds < 0.0f && a >= wanted) t.reach_seconds = float(i + 1) * kDt - 0.05f;
    if (i >= frames - last) t.steady += a / float(last);
  }
  return t;
}

class SteeringAtSpeed : public ::testing::TestWithParam<int> {};

// A bend taken at 0.5 g (what the careful autopilot asks of the tyres): a held Right key
// brings the car into it within half a second at 50 mph and at 100 mph.
TEST_P(SteeringAtSpeed, AHeldKeyReachesABendsLockInTimeAt50And100Mph) {
  for (float mph : {50.0f, 100.0f}) {
    quendal::SteeringFeel feel;
    const float wanted = 0.5f * 9.81f;
    const Turn t = turn_at(GetParam(), mph * kMph, wanted, 1.5f, [&](float v) {
      return feel.update(true, 1.0f, kLevel, 1.2f, v, kDt);
    });
    std::printf("car %d at %.0f mph (%.0f): 0.5 g after %.2f s, then %.2f g\n", GetParam(), mph, t.speed / kMph,
                t.reach_seconds, t.steady / 9.81f);
    EXPECT_GT(t.reach_seconds, 0.0f) << mph << " mph";
    EXPECT_LT(t.reach_seconds, 0.5f) << mph << " mph";
  }
}

// Tilt: the steady turn grows over the whole range, its outer 40 % too (by a tenth and
// more at 50 and 100 mph).
TEST_P(SteeringAtSpeed, TheOuterPartOfTheTiltRangeStillTurnsHarder) {
  for (float mph : {50.0f, 100.0f}) {
    float at[2];
    for (int k = 0; k < 2; ++k) {
      const float share = k == 0 ? 0.6f : 1.0f;
      at[k] = turn_at(GetParam(), mph * kMph, 1e9f, 2.0f, [&](float) { return share; }).steady;
    }
    std::printf("car %d at %.0f mph: tilt 60 %% %.2f g, full %.2f g\n", GetParam(), mph, at[0] / 9.81f, at[1] / 9.81f);
    EXPECT_GT(at[1], 1.1f * at[0]) << mph << " mph";  // it was 1-2 % more
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCar, SteeringAtSpeed, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return "Car" + std::to_string(info.param); });

}  // namespace
