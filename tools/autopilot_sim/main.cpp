// autopilot_sim: drives the autopilot's planner over levels on the real physics and car,
// without the race around it (no countdown, no hazards acting), and prints how it went:
// the time to the finish, the widest it ran, and every zone it touched. For tuning the
// planner and checking the courses while the race is being built.
//   autopilot_sim [car index] [level numbers...]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "race/level/LevelWorld.h"
#include "tools/autopilot/DrivePlanner.h"
#include "tools/autopilot/HeadlessDrive.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_telemetry.h"
#include "vehicle/car_templates.h"
#include "vehicle/standard_input.h"

namespace {

int drive(int number, int car_index) {
  levels::PreparedLevel prepared = levels::prepare_level(number);
  if (!prepared.geometry) {
    std::printf("%s\n", prepared.error.c_str());
    return 1;
  }
  const levels::LevelGeometry& g = *prepared.geometry;
  engine::Engine engine;
  engine::PhysicsWorld physics;
  physics.attach(engine);
  // SIM_TELEMETRY=FILE.csv logs the car's every step as the game's --telemetry does.
  std::unique_ptr<vehicle::CarTelemetry> telemetry;
  if (const char* file = std::getenv("SIM_TELEMETRY")) {
    telemetry = std::make_unique<vehicle::CarTelemetry>(file);
    engine.services.put<vehicle::CarTelemetry>(telemetry.get());
  }
  levels::build_level_world(engine, g);
  auto cars = vehicle::car_templates();
  engine::GameObject& car = engine.world.instantiate(cars[static_cast<size_t>(car_index) % cars.size()],
                                                     g.level.start.position, g.level.start.rotation());
  engine.world.initialize_pending();
  if (auto* si = car.get<vehicle::StandardInput>()) si->enabled = false;
  auto* controller = car.get<vehicle::CarController>();
  autopilot::DrivePlanner planner(g.level);
  float finish = g.path.project(g.level.finish.placement.position).distance;
  const float dt = 1.0f / 60.0f;
  float t = 0.0f, widest = 0.0f, top = 0.0f;
  int touched = 0, last_zone = -1;
  for (; t < 500.0f; t += dt) {
    autopilot::CarState s = autopilot::read_car(car, *controller);
    // The obstacles' strokes as the race moves them (they have no bodies here).
    autopilot::Controls c = planner.plan(s, autopilot::block_views(g.level, t + 20.0f, dt), dt);
    const autopilot::PedalInput pedals = autopilot::race_pedals(c.pedal, s.speed);
    controller->set_inputs(c.steer, pedals.throttle, pedals.brake, 0.0f);
    if (std::getenv("SIM_TRACE") && static_cast<int>(t * 60.0f) % 60 == 0)
      std::printf("  t %.0f at %.0f m lateral %.1f speed %.1f want %.1f pedal %d waiting %d steer %.2f\n", t,
                  planner.progress(), planner.lateral(), s.speed, c.target_speed, static_cast<int>(c.pedal), c.waiting, c.steer);
    engine.run_frame(dt);
    levels::RoadSample r = planner.path().at(planner.progress());
    widest = std::max(widest, std::abs(planner.lateral()) - r.width * 0.5f);
    top = std::max(top, s.speed);
    int zone = -1;
    for (size_t i = 0; i < g.level.reset_zones.size(); ++i)
      if (autopilot::inside_box(g.level.reset_zones[i].placement, g.level.reset_zones[i].size, s.position)) zone = static_cast<int>(i);
    for (size_t i = 0; i < g.level.deadly_zones.size(); ++i)
      if (autopilot::inside_box(g.level.deadly_zones[i].placement, g.level.deadly_zones[i].size, s.position)) zone = 1000 + static_cast<int>(i);
    if (zone >= 0 && zone != last_zone) {
      ++touched;
      std::printf("  Level%d: zone %d at %.0f m, t %.1f\n", number, zone, planner.progress(), t);
    }
    last_zone = zone;
    if (planner.progress() >= finish) break;
    if (s.position.y < g.lowest_ground - 30.0f) break;
  }
  std::printf("Level%d: %s at %.0f of %.0f m, %.1f s, top %.1f m/s, widest %.1f m past the edge, %d zones\n",
              number, planner.progress() >= finish ? "finish" : "stopped", planner.progress(), finish, t,
              top, widest, touched);
  engine.world.clear();
  // A finish within the time the course is given (its designed time plus two minutes
  // is the race's limit; 300 s is well inside that for every course).
  return planner.progress() >= finish && touched == 0 && t < 300.0f ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int car = argc > 1 ? std::atoi(argv[1]) : 0;
  std::vector<int> numbers;
  for (int i = 2; i < argc; ++i) numbers.push_back(std::atoi(argv[i]));
  if (numbers.empty())
    for (int n = 1; n <= 30; ++n) numbers.push_back(n);
  int failures = 0;
  for (int n : numbers) failures += drive(n, car);
  return failures == 0 ? 0 : 1;
}
