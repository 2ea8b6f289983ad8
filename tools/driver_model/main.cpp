// driver_model: drives each course on the real physics and car the way a good human
// player does, to set the course's designed best time. The driver's hand acts a reaction
// time (0.25 s) after the eye, and the driver allows for it, deciding for where the car
// and the blocks in view will be when the hand acts; the hand is unsteady (tilt noise
// that wanders like a held phone); a block is made out only as far as the course's fog
// lets its bands be seen, and nothing of its phase is known before that. Knowing the
// course, the good player asks more of the tyres than the careful autopilot dares and has
// learnt the blocks' rhythm: it rolls up to a block at the speed that meets its gap rather
// than stopping to wait for it. Each course is driven in several attempts, which leave
// the line and push a little differently; the median attempt is the driver's time.
// A careful first run is driven as well: the same hand and eyes at the autopilot's
// caution, stopping for blocks. The autopilot's own planner is driven too.
// The designed time is a target a good player beats with practice and neither a careful
// first run nor the careful autopilot reaches. Each course is driven in the car a player
// has on reaching it (the best one its place in the order opens) with the assists a
// first run has on (traction and stability control).
//   driver_model [--boot content/boot.json] [--car N] [--no-assists] [--check] [levels...]
//     (levels default to 2 to 30; --car drives every course in car N, 0 to 3; --check
//     exits 1 when on any course more than one run in nine leaves the road or more than
//     one practised attempt in nine does not finish: the car is not drivable there)
// Output: one line per level (DRIVER_RUNS=1 adds a line per attempt), and with --boot the
// designed times written into the boot table (entries 2 to 30; the rest stay as they are).
// DRIVER_TELEMETRY=FILE.csv logs every run's car as the game's --telemetry does (the
// runs in order: the autopilot's, then attempts 1 to 9 practised and 1 to 9 careful, for
// each level).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "shell/CarUnlocks.h"
#include "race/level/LevelWorld.h"
#include "tools/autopilot/DrivePlanner.h"
#include "tools/autopilot/HeadlessDrive.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_telemetry.h"
#include "vehicle/car_templates.h"
#include "vehicle/standard_input.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kReaction = 0.25f;   // seconds from seeing to doing

// How far a block can be made out: its glowing bands show through the course's fog
// until the fog has all but hidden them (a tenth of their light left, with the game's
// exponential-squared fog), within what the eye picks out at all.
float sight_distance(const levels::Level& level) {
  if (!level.fog.enabled || level.fog.density <= 0.0f) return 150.0f;
  return std::clamp(1.52f / level.fog.density, 60.0f, 150.0f);
}

constexpr float kLeftTheRoad = 2.0f;  // metres past the edge: the car has left the road
constexpr float kTiltNoise = 0.07f;  // wander of the hand, in steering units
constexpr float kHeld = 2.0f;        // m/s below which a waiting player holds the car
constexpr uint32_t kAttempts = 9;    // attempts per driver and course; the median counts

struct Run {
  bool finished = false;
  float time = 0.0f;
  int zones = 0;
  float widest = 0.0f;  // metres the car's centre went past the road's edge, at most
};

// A small deterministic noise source (one per hand).
struct Hand {
  explicit Hand(uint32_t seed) : state(seed * 2654435761u + 1u) {}
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f;
  }
  uint32_t state;
  float wander = 0.0f;
};

// No two attempts are driven alike: the player leaves the line a little sooner or later
// and pushes a little more or less. Over a course this moves the moments the car meets
// each block by seconds, so the attempts meet the blocks at different points of their
// strokes, as a player's attempts do, instead of every hand meeting the same gap.
struct Attempt {
  float launch = 0.0f;  // seconds after GO, on top of the reaction time
  float pace = 1.0f;    // share of the driver's usual grip and braking
};

Attempt attempt_of(uint32_t seed) {
  if (seed == 0) return {};
  Hand h(seed * 7919u);
  const float a = h.next(), b = h.next();
  return {0.15f + 0.15f * a, 1.0f + 0.03f * b};
}

enum class Driver { autopilot, practised, careful };

// The car and its assists.
struct Setup {
  int car = 0;
  bool assists = true;  // the first run's: traction and stability control on, ABS off
};

vehicle::CarTelemetry* telemetry() {
  static std::unique_ptr<vehicle::CarTelemetry> log;
  if (!log)
    if (const char* file = std::getenv("DRIVER_TELEMETRY")) log = std::make_unique<vehicle::CarTelemetry>(file);
  return log.get();
}

Run drive(const levels::LevelGeometry& g, Driver who, uint32_t seed, const Setup& setup) {
  const bool human = who != Driver::autopilot;
  engine::Engine engine;
  engine::PhysicsWorld physics;
  physics.attach(engine);
  if (vehicle::CarTelemetry* log = telemetry()) engine.services.put<vehicle::CarTelemetry>(log);
  levels::build_level_world(engine, g);
  auto cars = vehicle::car_templates();
  engine::GameObject& car =
      engine.world.instantiate(cars[static_cast<size_t>(setup.car)], g.level.start.position, g.level.start.rotation());
  engine.world.initialize_pending();
  if (auto* si = car.get<vehicle::StandardInput>()) si->enabled = false;
  auto* controller = car.get<vehicle::CarController>();
  if (setup.assists) controller->assists.tc = controller->assists.esp = true;
  autopilot::PlannerSettings settings;
  if (who == Driver::practised) {
    // A good player who knows the course drives nearer the limit than the careful
    // autopilot: more grip asked in bends, later braking, flat out where it is safe.
    settings.lateral_grip = 6.3f;
    settings.braking = 5.5f;
    settings.top_speed = 33.0f;
    settings.unguarded_speed = 22.0f;
    settings.time_gaps = true;
  }
  const Attempt attempt = human ? attempt_of(seed) : Attempt{};
  settings.lateral_grip *= attempt.pace;
  settings.braking *= attempt.pace;
  autopilot::DrivePlanner planner(g.level, settings);
  const float finish = g.path.project(g.level.finish.placement.position).distance;
  Hand hand(seed);
  // What the driver saw, oldest first: decisions act a reaction time after the view.
  std::deque<autopilot::Controls> pending;
  const size_t delay_frames = human ? static_cast<size_t>(std::round(kReaction / kFrame)) : 0;
  Run run;
  int last_zone = -1;
  bool was_waiting = false;
  float committed_until = -1.0f;
  std::vector<float> hit_until(g.level.obstacles.size(), -1.0f);
  // The race's blocks run on the race scene's own time: the car sets off when "GO" shows.
  const float phase = 4.3f;
  const float sight = sight_distance(g.level);
  for (float t = 0.0f; t < 500.0f; t += kFrame) {
    const autopilot::CarState s = autopilot::read_car(car, *controller);
    // The hand acts a reaction time after the eye, and a player allows for it:
    // the decision is made for where the car and the blocks in view will be by then.
    const float lead = human ? kReaction : 0.0f;
    autopilot::CarState ahead = s;
    ahead.position += s.forward * (s.speed * lead);
    std::vector<autopilot::ObstacleView> seen = autopilot::block_views(g.level, t + phase + lead, kFrame);
    std::vector<glm::vec3> seen_true(seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      seen_true[i] = autopilot::block_position(g.level.obstacles[i], t + phase);
      if (human && glm::length(seen_true[i] - s.position) > sight) {
        // Out of sight: the driver does not know where in its stroke the block is and
        // takes it as standing in the middle of the road.
        const levels::Obstacle& o = g.level.obstacles[i];
        seen[i].position = o.placement.position + autopilot::stroke_direction(o) * (0.5f * o.distance);
        seen[i].velocity = glm::vec3(0.0f);
      }
    }
    autopilot::Controls c = planner.plan(ahead, seen, kFrame);
    if (human) {
      hand.wander += (hand.next() * kTiltNoise - hand.wander) * 0.05f;  // slow wander
      c.steer = std::clamp(c.steer + hand.wander + 0.3f * kTiltNoise * hand.next(), -1.0f, 1.0f);
    }
    pending.push_back(c);
    autopilot::Controls act = pending.size() > delay_frames ? pending.front() : autopilot::Controls{};
    if (pending.size() > delay_frames) pending.pop_front();
    if (human) {
      // A player who has been waiting for a block and sees its gap open goes: a second
      // and a bit of throttle, whatever second thoughts follow.
      if (was_waiting && !act.waiting && act.pedal == autopilot::Pedal::accelerate) committed_until = t + 1.2f;
      was_waiting = act.waiting;
      if (t < committed_until) act.pedal = autopilot::Pedal::accelerate;
    }
    autopilot::PedalInput pedals = autopilot::race_pedals(act.pedal, s.speed);
    // Waiting for a block, a player holds the car where it stands instead of creeping;
    // one standing too close to cross at speed backs off for a run-up.
    const bool backing = act.target_speed < 0.0f;
    if (human && act.waiting && !backing && t >= committed_until && std::abs(s.speed) < kHeld) pedals = {0.0f, 1.0f};
    if (t < attempt.launch) pedals = {0.0f, 1.0f};  // still on the line
    controller->set_inputs(act.steer, pedals.throttle, pedals.brake, 0.0f);
    engine.run_frame(kFrame);
    // A block that meets the car costs a life (counted like a zone).
    for (size_t i = 0; i < g.level.obstacles.size(); ++i) {
      if (t < hit_until[i]) continue;
      levels::Placement at_block{seen_true[i], g.level.obstacles[i].placement.yaw_degrees};
      if (autopilot::inside_box(at_block, g.level.obstacles[i].size + glm::vec3(1.6f, 2.0f, 1.6f), s.position)) {
        ++run.zones;
        hit_until[i] = t + 4.0f;
      }
    }
    int zone = -1;
    for (size_t i = 0; i < g.level.reset_zones.size(); ++i)
      if (autopilot::inside_box(g.level.reset_zones[i].placement, g.level.reset_zones[i].size, s.position)) zone = static_cast<int>(i);
    if (zone >= 0 && zone != last_zone) ++run.zones;
    last_zone = zone;
    run.time = t;
    run.widest = std::max(run.widest, std::abs(planner.lateral()) - 0.5f * planner.path().at(planner.progress()).width);
    if (planner.progress() >= finish) {
      run.finished = true;
      break;
    }
    if (s.position.y < g.lowest_ground - 30.0f) break;
    if (std::getenv("DRIVER_TRACE") && static_cast<int>(t * 60.0f) % 300 == 0)
      std::printf("  %d/%u t %.2f at %.1f m lateral %.1f speed %.1f want %.1f waiting %d pedal %d thr %.1f br %.1f\n", static_cast<int>(who), seed, t, planner.progress(), planner.lateral(), s.speed, act.target_speed, act.waiting, static_cast<int>(act.pedal), pedals.throttle, pedals.brake);
  }
  engine.world.clear();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> numbers;
  std::string boot;
  int fixed_car = -1;
  bool assists = true, check = false;
  int undrivable = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--boot" && i + 1 < argc) boot = argv[++i];
    else if (std::string(argv[i]) == "--car" && i + 1 < argc) fixed_car = std::clamp(std::atoi(argv[++i]), 0, 3);
    else if (std::string(argv[i]) == "--no-assists") assists = false;
    else if (std::string(argv[i]) == "--check") check = true;
    else numbers.push_back(std::atoi(argv[i]));
  }
  if (numbers.empty())
    for (int n = 2; n <= 30; ++n) numbers.push_back(n);
  std::vector<std::pair<int, float>> designed;
  for (int n : numbers) {
    levels::PreparedLevel prepared = levels::prepare_level(n);
    if (!prepared.geometry) {
      std::printf("%s\n", prepared.error.c_str());
      return 1;
    }
    const levels::LevelGeometry& g = *prepared.geometry;
    // Reaching level n a player has finished the n - 1 before it.
    const Setup setup{fixed_car >= 0 ? fixed_car : quendal::best_car_for(n - 1), assists};
    Run pilot = drive(g, Driver::autopilot, 0, setup);
    // A run that touched a zone lost a life and was put back: add the seconds that cost.
    int practised_touched = 0, left_road = 0;
    auto median_of = [&](Driver who, size_t& finished) {
      std::vector<float> times;
      for (uint32_t seed = 1; seed <= kAttempts; ++seed) {
        Run r = drive(g, who, seed, setup);
        if (std::getenv("DRIVER_RUNS"))
          std::printf("  Level%d %s attempt %u: %s %.2f s, %d touched, widest %.1f m past the edge\n", n,
                      who == Driver::practised ? "practised" : "careful", seed, r.finished ? "finished" : "stopped", r.time,
                      r.zones, r.widest);
        if (r.widest > kLeftTheRoad) ++left_road;
        if (r.finished) times.push_back(r.time + 6.0f * static_cast<float>(r.zones));
        if (who == Driver::practised && r.zones > 0) ++practised_touched;
      }
      finished = times.size();
      std::sort(times.begin(), times.end());
      return times.empty() ? pilot.time * 1.15f : times[times.size() / 2];
    };
    size_t practised_done = 0, careful_done = 0;
    float practised = median_of(Driver::practised, practised_done);
    float careful = median_of(Driver::careful, careful_done);
    // The designed time: the practised good human's, to the half second; and never within
    // a second of a careful first run or of the careful autopilot (the blocks' luck can
    // make a practised run slower).
    float best = std::round(std::min({practised, careful - 1.0f, pilot.time - 1.0f}) * 2.0f) / 2.0f;
    std::printf("Level%d (%s%s): practised %.2f s (%zu of %u attempts finished, %d touched a zone), careful first run "
                "%.2f s (%zu of %u), %d of %u runs left the road, autopilot's plan %.2f s%s, designed %.1f s\n",
                n, vehicle::car_data_list()[static_cast<size_t>(setup.car)].name.c_str(), assists ? ", TC and ESP" : "",
                practised, practised_done, kAttempts, practised_touched, careful, careful_done, kAttempts, left_road,
                2 * kAttempts, pilot.time,
                pilot.finished ? "" : " (unfinished)", best);
    std::fflush(stdout);
    designed.push_back({n, best});
    if (left_road * 9 > 2 * static_cast<int>(kAttempts) || practised_done + 1 < kAttempts) {
      ++undrivable;
      if (check) std::printf("Level%d: not drivable in this car\n", n);
    }
  }
  if (!boot.empty()) {
    // Keep the table's layout: one number a line.
    std::ifstream in(boot);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("BestTimeOfGame")) {
      std::fprintf(stderr, "%s: no BestTimeOfGame table\n", boot.c_str());
      return 1;
    }
    auto& table = j["BestTimeOfGame"];
    for (auto [n, best] : designed)
      if (static_cast<size_t>(n) < table.size()) table[static_cast<size_t>(n)] = best;
    std::ofstream out(boot);
    out << "{\n \"BestTimeOfGame\": [\n";
    for (size_t i = 0; i < table.size(); ++i) {
      double v = table[i].get<double>();
      char b[32];
      if (v == std::floor(v) && (i == 0 || i + 1 == table.size())) std::snprintf(b, sizeof b, "%.1f", v);
      else std::snprintf(b, sizeof b, "%g", v);
      out << "  " << b << (i + 1 < table.size() ? ",\n" : "\n");
    }
    out << " ]\n}\n";
    std::printf("designed times written to %s\n", boot.c_str());
  }
  return check && undrivable > 0 ? 1 : 0;
}
