// The car as the player sees it, through the real car on the test track: the tail lights
// shine while the brakes are on, the headlights (lenses and their light on the road) when
// the scene switches them on; the drawn wheels turn with the steering and roll with the
// ground; and each style has its own body with the tyres showing under the arches.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/car_body.h"
#include "vehicle/car_data.h"
#include "vehicle/car_lights.h"

namespace {

using vehicle::CarController;
using vehicle::CarLights;
using vehicle_test::Track;

engine::MeshRenderer& part(Track& track, const char* name) {
  engine::GameObject* o = track.engine.world.find(name);
  EXPECT_NE(o, nullptr) << name;
  return *o->get<engine::MeshRenderer>();
}

float glow(const engine::MeshRenderer& r) { return r.emissive.r + r.emissive.g + r.emissive.b; }

class EveryCarLooks : public ::testing::TestWithParam<int> {};

TEST_P(EveryCarLooks, TailLightsShineWhileBraking) {
  Track track;
  CarController& car = track.spawn(GetParam());
  auto& lights = *car.object().get<CarLights>();
  engine::MeshRenderer& tail = part(track, "Tail Lights");
  track.drive_up_to(car, 15.0f);
  EXPECT_FALSE(lights.braking());
  EXPECT_EQ(glow(tail), 0.0f) << "off under throttle";

  struct Case {
    const char* what;
    float brake, handbrake;
    bool lit;
  };
  for (const Case& c : {Case{"foot brake", 1.0f, 0.0f, true}, Case{"coasting", 0.0f, 0.0f, false},
                        Case{"handbrake", 0.0f, 1.0f, true}, Case{"a resting foot", 0.02f, 0.0f, false}}) {
    car.set_inputs(0, 0, c.brake, c.handbrake);
    track.run(2);
    EXPECT_EQ(lights.braking(), c.lit) << c.what;
    EXPECT_EQ(glow(tail) > 0.5f, c.lit) << c.what;
    if (c.lit) EXPECT_GT(tail.emissive.r, 4.0f * tail.emissive.g) << c.what << ": red";
  }
}

TEST_P(EveryCarLooks, HeadlightsLightTheLensesAndTheRoadAhead) {
  Track track;
  CarController& car = track.spawn(GetParam());
  auto& lights = *car.object().get<CarLights>();
  engine::MeshRenderer& head = part(track, "Head Lights");
  engine::MeshRenderer& tail = part(track, "Tail Lights");
  auto* beam = track.engine.world.find("Headlamp")->get<engine::PointLight>();
  ASSERT_NE(beam, nullptr);
  track.run(2);
  EXPECT_EQ(glow(head), 0.0f) << "off by day";
  EXPECT_FALSE(beam->enabled);

  lights.headlights = true;
  track.drive_up_to(car, 5.0f);
  EXPECT_GT(glow(head), 0.8f);
  EXPECT_GT(glow(tail), 0.1f) << "the tail lights glow with the headlights";
  EXPECT_LT(glow(tail), glow(head));
  EXPECT_TRUE(beam->enabled);
  // A beam from the nose, in the car's own axes: down the road ahead, a little down onto
  // it, in a cone that takes the road 20 m ahead and leaves the car's flanks dark.
  const engine::Transform& t = car.object().transform();
  const glm::vec3 lamp = beam->object().transform().position() + t.rotation() * beam->offset;
  const float ahead = glm::dot(lamp - t.position(), t.forward());
  EXPECT_GT(ahead, car.spec().body_size.z * 0.5f - 0.5f);
  EXPECT_LT(ahead, car.spec().body_size.z * 0.5f + 1.5f) << "it shines from the nose";
  const glm::vec3 aim = t.rotation() * glm::normalize(beam->aim);
  EXPECT_GT(glm::dot(aim, t.forward()), 0.98f);
  EXPECT_LT(glm::dot(aim, t.up()), 0.0f) << "aimed down onto the road";
  auto in_cone = [&](glm::vec3 p) { return glm::dot(glm::normalize(p - lamp), aim) > beam->cone_cos; };
  const glm::vec3 road_ahead = t.position() + t.forward() * (ahead + 20.0f) - t.up() * 0.4f;
  EXPECT_TRUE(in_cone(road_ahead));
  EXPECT_FALSE(in_cone(t.position() + t.right() * 3.0f)) << "beside the car it is dark";
  EXPECT_GT(beam->range, 30.0f) << "it carries down the road";
}

// The drawn front wheels turn by the controller's steering angle, the rear ones not at all.
TEST_P(EveryCarLooks, FrontWheelsTurnWithTheSteering) {
  Track track;
  CarController& car = track.spawn(GetParam());
  for (float steer : {1.0f, -0.5f}) {
    car.set_inputs(steer, 0, 0, 0);
    track.run(60);
    ASSERT_GT(std::abs(car.steer_angle()), glm::radians(10.0f));
    for (const char* name : {"Wheel Front Left", "Wheel Front Right", "Wheel Rear Left", "Wheel Rear Right"}) {
      const glm::quat r = track.engine.world.find(name)->transform().local_rotation;
      // The wheel's axle, turned: its heading about the car's up axis.
      const glm::vec3 axle = r * glm::vec3(1, 0, 0);
      const float yaw = -std::atan2(axle.z, axle.x);
      const bool front = name[6] == 'F';
      EXPECT_NEAR(yaw, front ? car.steer_angle() : 0.0f, glm::radians(0.5f)) << name << " steer " << steer;
    }
  }
}

// A wheel rolled along the ground turns by the distance over its radius.
TEST_P(EveryCarLooks, WheelsRollWithTheGround) {
  Track track;
  CarController& car = track.spawn(GetParam());
  track.drive_up_to(car, 8.0f);
  car.set_inputs(0, 0.15f, 0, 0);  // a steady cruise: no wheel spins or locks
  track.run(30);
  engine::GameObject& wheel = *track.engine.world.find("Wheel Rear Left");
  auto spin_of = [&] {
    const glm::quat r = wheel.transform().local_rotation;
    const glm::vec3 rim = r * glm::vec3(0, 0, 1);
    return std::atan2(-rim.y, rim.z);  // + rolling forward, as the controller counts
  };
  const glm::vec3 from = car.object().transform().position();
  float turned = 0.0f, last = spin_of();
  for (int i = 0; i < 120; ++i) {
    track.run(1);
    float now = spin_of(), step = now - last;
    step = std::remainder(step, 2.0f * 3.14159265f);
    turned += step;
    last = now;
  }
  const float rolled = glm::distance(car.object().transform().position(), from);
  ASSERT_GT(rolled, 10.0f);
  EXPECT_NEAR(turned * car.spec().wheel_radius, rolled, rolled * 0.04f)
      << "turned " << turned << " rad over " << rolled << " m";
}

// The lamps only look: a car with its headlights on drives exactly as one without.
TEST_P(EveryCarLooks, LampsLeaveTheDrivingAlone) {
  glm::vec3 where[2];
  for (int lit = 0; lit < 2; ++lit) {
    Track track;
    CarController& car = track.spawn(GetParam());
    car.object().get<CarLights>()->headlights = lit == 1;
    car.set_inputs(0.3f, 1, 0, 0);
    track.run(90);
    car.set_inputs(-0.2f, 0, 0.7f, 0);
    track.run(60);
    where[lit] = car.object().transform().position();
  }
  EXPECT_EQ(where[0], where[1]);
}

INSTANTIATE_TEST_SUITE_P(Cars, EveryCarLooks, ::testing::Values(0, 1, 2, 3));

// Each style's hull: the sills clear the tyres in arches over both axles, the tyres stand
// out of the flanks (so they show from behind), and no two cars share a silhouette and
// windows.
TEST(CarBodies, ArchesClearTheWheelsAndEachStyleHasItsOwnShape) {
  const auto& cars = vehicle::car_data_list();
  std::vector<std::vector<float>> roofs;
  for (const vehicle::CarData& s : cars) {
    const vehicle::HullShape shape = vehicle::car_hull_shape(s);
    ASSERT_GE(shape.stations.size(), 6u) << s.name;
    ASSERT_EQ(shape.spans.size(), shape.stations.size() - 1) << s.name;
    const float tyre_top = 2.0f * s.wheel_radius;
    for (const vehicle::HullStation& st : shape.stations) {
      for (float axle : {s.wheelbase * 0.5f, -s.wheelbase * 0.5f})
        if (std::abs(st.z - axle) < s.wheel_radius * 0.5f)
          EXPECT_GT(st.sill, tyre_top) << s.name << " at z " << st.z;
      EXPECT_LT(st.sill, st.waist) << s.name;
      EXPECT_LE(st.waist, st.top) << s.name;
      EXPECT_LT(st.width * 0.5f, s.track * 0.5f + s.wheel_width * 0.5f) << s.name << ": tyres inside the flank";
    }
    bool glass = false;
    for (const vehicle::HullSpan& span : shape.spans) glass = glass || span.glass_sides || span.glass_top;
    EXPECT_TRUE(glass) << s.name;
    // The roof line at ten points along the car, as shares of its length and height, and
    // where along it the side windows are.
    std::vector<float> roof;
    for (int i = 0; i < 10; ++i) {
      const float z = s.body_size.z * (0.45f - 0.1f * static_cast<float>(i));
      size_t near = 0;
      for (size_t k = 0; k < shape.stations.size(); ++k)
        if (std::abs(shape.stations[k].z - z) < std::abs(shape.stations[near].z - z)) near = k;
      roof.push_back(shape.stations[near].top / (s.ground_clearance + s.body_size.y + s.cabin_size.y));
      const size_t span = std::min(near, shape.spans.size() - 1);
      roof.push_back(shape.spans[span].glass_sides ? 1.0f : 0.0f);
    }
    roofs.push_back(roof);
  }
  for (size_t a = 0; a < roofs.size(); ++a)
    for (size_t b = a + 1; b < roofs.size(); ++b) {
      float differ = 0.0f;
      for (size_t i = 0; i < roofs[a].size(); ++i) differ = std::max(differ, std::abs(roofs[a][i] - roofs[b][i]));
      EXPECT_GT(differ, 0.1f) << cars[a].name << " and " << cars[b].name << " share a silhouette and windows";
    }
}

}  // namespace
