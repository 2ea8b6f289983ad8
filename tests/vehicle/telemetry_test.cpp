// Telemetry: a car driven across from asphalt onto grass writes one row per physics step
// with the columns the documentation names; the rows follow the car (time, place,
// speed, controls) and each wheel names the ground it stands on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/vehicle/vehicle_fixture.h"
#include "vehicle/car_telemetry.h"

namespace {

using vehicle::Surface;

// A line ending in a comma yields no last empty cell: "a,,b" gives three cells but "a,b," only
// two. The comparison with the header's cell count relies on the last column being filled.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
  return out;
}

TEST(Telemetry, OneRowPerPhysicsStepWithEveryWheelsGround) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("telemetry_test_" + std::to_string(::getpid()) + ".csv");
  // Declared outside the block because the rows are counted after it. Leaving the block destroys
  // the log, so the file is read only when writing is over.
  long steps = 0;
  {
    vehicle::CarTelemetry log(file.string());
    ASSERT_TRUE(log.ok());
    engine::Engine engine;
    engine::PhysicsWorld physics;
    engine::PrefStore prefs;
    physics.attach(engine);
    prefs.attach(engine);
    // The engine is given a plain pointer. The log is declared before the engine and so outlives
    // it.
    engine.services.put<vehicle::CarTelemetry>(&log);
    // 60 squares across 300 m are 5 m each, so a row of corners falls exactly on z = 0 and the
    // grass starts there, 40 m ahead of the car.
    vehicle_test::make_surface_ground(engine.world.create("Ground"), 60, 150.0f, [](const glm::vec3& p) {
      return p.z >= 0.0f ? Surface::grass : Surface::asphalt;
    });
    engine::GameObject& car_object =
        engine.world.instantiate(vehicle::car_templates().at(0), {0, 0, -40}, glm::quat(1, 0, 0, 0));
    car_object.get<vehicle::StandardInput>()->enabled = false;
    auto& car = *car_object.get<vehicle::CarController>();
    const long first = physics.steps_taken();
    car.set_inputs(0.05f, 1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 60 * 6; ++i) engine.run_frame(vehicle_test::kFrame);
    steps = physics.steps_taken() - first;
    // Locals are destroyed in reverse order, physics before engine, so the world is emptied here
    // while the services its objects use still exist.
    engine.world.clear();
  }
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line + "\n", vehicle::CarTelemetry::header());
  const std::vector<std::string> names = split(line);
  // A lambda that returns a value cannot use a fatal assertion, so an unknown name records a
  // failure and falls back to column 0.
  auto column = [&](const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return size_t(0);
  };
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) rows.push_back(split(line));
  std::filesystem::remove(file);
  // Compared with the physics steps and not the 360 frames: six seconds at 0.02 s a step make
  // about 300 rows.
  ASSERT_EQ(long(rows.size()), steps);
  double last_time = -1.0;
  bool seen_asphalt = false, seen_grass = false;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), names.size());
    EXPECT_EQ(r[column("race")], "1");
    const double t = std::stod(r[column("time")]);
    // The first row has no predecessor: with last_time at -1 both sides are t + 1, and the spacing
    // of 0.02 s applies from the second row on.
    EXPECT_NEAR(t - last_time, last_time < 0.0 ? t + 1.0 : 0.02, 1e-6);  // from 0, a step apart
    last_time = t;
    EXPECT_EQ(r[column("throttle")], "1.000");
    EXPECT_EQ(r[column("steering")], "0.050");
    for (const char* w : {"fl", "fr", "rl", "rr"}) {
      const std::string s = r[column(std::string(w) + "_surface")];
      const std::string c = r[column(std::string(w) + "_contact")];
      // Contact and surface must agree: a wheel off the ground reads "air", and one that touches
      // names a real surface.
      EXPECT_TRUE((c == "1" && s != "air") || (c == "0" && s == "air")) << s << " " << c;
      seen_asphalt |= s == "asphalt";
      seen_grass |= s == "grass";
    }
  }
  EXPECT_TRUE(seen_asphalt && seen_grass);
  // It went forward, gathering speed, turning right: place, speed and heading follow.
  const auto& end = rows.back();
  EXPECT_GT(std::stod(end[column("z")]), 0.0);
  EXPECT_GT(std::stod(end[column("speed")]), 10.0);
  EXPECT_GT(std::stod(end[column("heading")]), 2.0);
  EXPECT_GE(std::stoi(end[column("gear")]), 1);
  EXPECT_GT(std::stod(end[column("rpm")]), 1000.0);
  EXPECT_GT(std::stod(end[column("steer_angle")]), 0.0);
}

}  // namespace
