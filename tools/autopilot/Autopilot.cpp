/*
 * Runs one autopilot frame at a time against the loaded scene. While the wanted level is loaded,
 * update() gathers the car's state and the obstacles' positions and velocities, passes them to the
 * DrivePlanner and turns the answer into touches, keys or device tilt. begin_level() must have
 * built a planner first, which happens on the first frame that finds the level's scene loaded. The
 * held pedal, key side and key are remembered between frames, so input events are sent only on a
 * change and release() can undo them. Once the race reports an outcome, driving stops and a single
 * result is stored, logged and handed on.
 */
#include "tools/autopilot/Autopilot.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/jobs.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "race/OrvelGUI.h"
#include "race/Starting.h"
#include "race/level/LevelParser.h"
#include "race/level/LevelScene.h"
#include "vehicle/car_controller.h"

namespace autopilot {
namespace {

constexpr int kAcceleratorFinger = 41;
constexpr int kBrakeFinger = 42;
constexpr const char* kObjectName = "Autopilot";

}  // namespace

std::string result_line(const RaceResult& r) {
  char buffer[160];
  const char* what = r.outcome == 2 ? "finished" : r.outcome == 1 ? "no lives left" : r.outcome == 14 ? "time out" : "unfinished";
  if (r.outcome == 2)
    std::snprintf(buffer, sizeof buffer, "Level%d %s time %.2f lives %d", r.level, what, r.time, r.lives);
  else
    std::snprintf(buffer, sizeof buffer, "Level%d %s after %.0f m lives %d", r.level, what, r.distance, r.lives);
  return buffer;
}

template <class Find>
engine::GameObject* Autopilot::resolve(engine::ObjectRef& ref, Find&& find) {
  engine::GameObject* o = ref.get();
  if (o && !o->destroy_pending() && o->active()) return o;
  o = find();
  // A failed search stores an empty handle, so the search runs again on the next call until the
  // object turns up.
  ref = o ? o->ref() : engine::ObjectRef();
  return o;
}

// Clears all that belongs to the previous run. If the level file fails to load, planner_ stays
// null and update() does nothing more in this scene.
void Autopilot::begin_level() {
  planner_.reset();
  result_.reset();
  ended_for_ = 0.0f;
  crude_tilt_ = crude_next_ = 0.0f;
  last_positions_.clear();
  main_ = car_ = start_ = engine::ObjectRef();
  obstacles_.clear();
  // The file read ahead counts only if it is for the level now wanted, since `level` may have
  // changed after read_ahead(). get() empties the future, so a second run of the same level loads
  // the file here, on the calling thread.
  const bool read = read_ahead_level_ == level && read_ahead_.valid();
  if (read) engine::jobs::wait(read_ahead_);
  levels::LevelResult r = read ? read_ahead_.get() : levels::load_level_file(levels::level_file_path(level));
  read_ahead_level_ = -1;
  if (!r.ok()) {
    engine::Log::error("autopilot", r.summary());
    return;
  }
  planner_ = std::make_unique<DrivePlanner>(*r.level, settings);
}

void Autopilot::release() {
  auto* input = engine().services.get<engine::Input>();
  if (input && held_ == Pedal::accelerate) input->touch_up(kAcceleratorFinger);
  if (input && held_ == Pedal::brake) input->touch_up(kBrakeFinger);
  held_ = Pedal::none;
  press(0);
}

// Acts only when the side changes. The key that went down is kept in held_key_, so that same key
// comes up even if the bindings have been changed meanwhile.
void Autopilot::press(int side) {
  if (side == key_side_) return;
  if (auto* input = engine().services.get<engine::Input>()) {
    // The steering's keys as the player has them (Left and Right, unless moved).
    auto key = [&](int way) {
      for (engine::Key k : input->bindings().slots(way < 0 ? engine::actions::steer_left : engine::actions::steer_right))
        if (k != engine::Key::unknown) return k;
      return engine::Key::unknown;
    };
    if (held_key_ != engine::Key::unknown) input->key_up(held_key_);
    held_key_ = side != 0 ? key(side) : engine::Key::unknown;
    if (held_key_ != engine::Key::unknown) input->key_down(held_key_);
  }
  key_side_ = side;
}

// Holds the key that moves the wheel toward the plan; lets go when the wheel should come
// back toward the centre (it does so by itself) or is close enough.
void Autopilot::steer_with_keys(float wanted, float now) {
  // With the wheel at 0.1 and 0.3 wanted, the right key is held. At -0.6 with -0.2 wanted, no key
  // is held, because the wheel returns towards the centre unaided.
  constexpr float kClose = 0.04f;
  int side = 0;
  if (wanted > now + kClose)
    side = now < 0.0f && wanted <= 0.0f ? 0 : 1;
  else if (wanted < now - kClose)
    side = now > 0.0f && wanted >= 0.0f ? 0 : -1;
  press(side);
}

void Autopilot::hold(Pedal pedal) {
  if (pedal == held_) return;
  auto* input = engine().services.get<engine::Input>();
  if (!input) return;
  // Lifts the old finger before the new one goes down, so the two pedals are never held together.
  release();
  glm::vec2 screen = glm::vec2(input->screen_size());
  // Well inside the lower corners: the pedal areas are the lower quarters of the screen.
  if (pedal == Pedal::accelerate) input->touch_down(kAcceleratorFinger, {screen.x * 0.9f, screen.y * 0.12f});
  if (pedal == Pedal::brake) input->touch_down(kBrakeFinger, {screen.x * 0.1f, screen.y * 0.12f});
  held_ = pedal;
}

void Autopilot::update() {
  engine::Engine& e = engine();
  if (named_level_ != level) {
    named_level_ = level;
    level_scene_ = "Level" + std::to_string(level);
  }
  const std::string& wanted = level_scene_;
  if (e.scenes.current() != wanted) {
    if (!scene_.empty()) release();
    // An empty scene_ makes the next arrival in the level start afresh, and keeps release() from
    // running on every frame spent elsewhere.
    scene_.clear();
    return;
  }
  if (scene_ != wanted) {
    scene_ = wanted;
    begin_level();
  }
  if (!planner_) return;
  engine::World& w = e.world;
  engine::GameObject* main = resolve(main_, [&] { return w.find("Main"); });
  auto* race = main ? main->get<quendal::OrvelGUI>() : nullptr;
  engine::GameObject* car = resolve(car_, [&] { return w.find_with_tag("Player"); });
  auto* controller = car ? car->get<vehicle::CarController>() : nullptr;
  auto* input = e.services.get<engine::Input>();
  if (!race || !controller || !input) return;

  if (race->GameComplete != 0) {
    release();
    if (steer_by == Steering::tilt) input->set_acceleration({0.0f, -1.0f, 0.0f});
    if (result_) return;
    // Unscaled time goes on counting even if the game's clock is slowed or stopped at the end of
    // the race.
    ended_for_ += e.clock.unscaled_delta_time();
    // A finish settles once the clock has published its time and the finish box is due.
    bool settled = race->GameComplete != 2 ? ended_for_ > 0.1f : race->finish_box_ready();
    if (!settled) return;
    RaceResult r;
    r.level = level;
    r.outcome = race->GameComplete;
    r.time = race->YourTime;
    engine::GameObject* start = resolve(start_, [&] { return w.find("StartTimer"); });
    auto* starting = start ? start->get<quendal::Starting>() : nullptr;
    r.lives = starting ? starting->Life : 0;
    r.distance = planner_->progress();
    result_ = r;
    engine::Log::info("autopilot", result_line(r));
    if (on_result) on_result(r);
    if (quit_when_done) e.quit_requested = true;
    return;
  }

  CarState state;
  state.position = car->transform().position();
  state.forward = car->transform().forward();
  state.speed = controller->speed();
  state.max_steer = controller->max_steer_angle(state.speed);
  state.wheelbase = controller->spec().wheelbase;

  std::vector<ObstacleView>& seen = seen_;
  seen.clear();
  // The floor keeps the velocity division below finite when the frame's time is zero.
  const float dt = std::max(e.clock.delta_time(), 1e-4f);
  const size_t count = planner_->obstacle_count();
  // NaN marks an obstacle with no earlier position, so its first velocity stays zero instead of
  // being a leap from the origin.
  last_positions_.resize(count, glm::vec3(std::nanf("")));
  obstacles_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // Index i must mean the same obstacle here as in the planner, which pairs the views with its
    // strokes by index. A view is therefore added even when the object isn't found.
    engine::GameObject* o = resolve(obstacles_[i], [&] { return w.find(levels::obstacle_object_name(i)); });
    ObstacleView v;
    if (o) v.position = o->transform().position();
    if (!std::isnan(last_positions_[i].x)) v.velocity = (v.position - last_positions_[i]) / dt;
    last_positions_[i] = v.position;
    seen.push_back(v);
  }
  controls_ = planner_->plan(state, seen, dt);
  if (steer_by == Steering::keys) {
    steer_with_keys(controls_.steer, controller->inputs().steering);
  } else if (steer_by == Steering::none) {
    // Hands off the steering.
  } else if (steer_by == Steering::crude) {
    if (e.clock.time() >= crude_next_) {
      crude_next_ = e.clock.time() + kCrudeEvery;
      // A plan of 0.3 tips fully right and -0.1 is held level; either then stands until the next
      // look.
      crude_tilt_ = controls_.steer > 0.25f ? 1.0f : controls_.steer < -0.25f ? -1.0f : 0.0f;
    }
    input->set_acceleration({crude_tilt_, -0.9f, -0.4f});
  } else {
    float sensitivity = race->steering_sensitivity();
    if (sensitivity < 0.05f) sensitivity = 1.2f;
    // Dividing undoes the race's sensitivity: steer 0.6 at sensitivity 1.2 gives a tilt of 0.5,
    // while 1.0 at 0.5 would give 2 and is cut to 1.5.
    input->set_acceleration({std::clamp(controls_.steer / sensitivity, -1.5f, 1.5f), -0.9f, -0.4f});
  }
  Pedal pedal = controls_.pedal;
  if (pedals == Pedals::none || (pedals == Pedals::brake_only && pedal == Pedal::accelerate)) pedal = Pedal::none;
  hold(pedal);
}

// Without this, a finger or key still held would stay down in the input service after the
// component is gone.
void Autopilot::on_destroy() { release(); }

void Autopilot::read_ahead() {
  read_ahead_level_ = level;
  // The level number is copied into the job, so the worker thread never reads this component.
  read_ahead_ = engine::jobs::start([n = level] { return levels::load_level_file(levels::level_file_path(n)); });
}

Autopilot& attach(engine::Engine& engine, int level, bool quit_when_done) {
  engine::GameObject& o = engine.world.create(kObjectName);
  // The object has to outlive scene changes, since update() is what notices the level arriving.
  o.keep_across_loads();
  Autopilot& a = o.add<Autopilot>();
  a.level = level;
  a.quit_when_done = quit_when_done;
  a.read_ahead();
  return a;
}

void detach(engine::Engine& engine) {
  if (engine::GameObject* o = engine.world.find(kObjectName)) engine.world.destroy(*o);
}

}  // namespace autopilot
