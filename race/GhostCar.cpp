#include "race/GhostCar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/text/texts.h"
#include "race/ClockText.h"
#include "race/GameCompleteFlag.h"
#include "race/OrvelGUI.h"
#include "race/RaceScreen.h"
#include "race/Timer.h"
#include "shell/GameServices.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_data.h"
#include "vehicle/car_model.h"

namespace quendal {

namespace {

constexpr size_t kRecordingRoom = 30000;  // ten minutes of steps, kept from the start
// The gap is looked for this far back and ahead of the last match, in steps, so a road
// that passes near itself is not confused.
constexpr size_t kLookBack = 100, kLookAhead = 250;
// How near a kept run's first place lies to the car's start, and its last to the finish
// box (a step at full speed, and a car that entered the box at its corner).
constexpr float kStartReach = 5.0f, kFinishReach = 5.0f;
const glm::vec4 kGhostTint{0.55f, 0.8f, 1.0f, 1.0f};  // a cool blue, apart from every car

// The data of the car a ghost was driven with (the nearest one for a number out of range).
const vehicle::CarData& car_spec(int car) {
  const auto& cars = vehicle::car_data_list();
  return cars[size_t(std::clamp(car, 0, int(cars.size()) - 1))];
}

}  // namespace

void GhostCar::on_start() {
  engine::Engine& e = engine();
  if (engine::GameObject* main = world().find("Main")) race_ = {main->ref(), main->get<OrvelGUI>()};
  if (engine::GameObject* t = world().find("Timer")) timer_ = {t->ref(), t->get<Timer>()};
  auto& store = prefs(*this);
  enabled_ = !store.has_key("GhostCar") || store.get_int("GhostCar") != 0;
  scene_ = e.scenes.current();
  if (!store.file().empty()) file_ = GhostRun::file_for(store.file().parent_path(), scene_);
  if (!file_.empty()) stored_ = GhostRun::load(file_);
  if (stored_ && !stored_->wheels) {
    const vehicle::CarData& spec = car_spec(stored_->car);
    stored_->derive_wheels(spec.wheel_radius, spec.wheelbase, glm::radians(spec.max_steer_degrees));
  }
  recording_.car = store.get_int("SelectedCar");
  recording_.poses.reserve(kRecordingRoom);
  physics_ = e.services.get<engine::PhysicsWorld>();
  if (physics_) listener_ = physics_->add_step_listener([this](float) { physics_step(); });
  if (stored_ && enabled_) build_model(stored_->car);
}

void GhostCar::on_destroy() {
  if (physics_ && engine().services.get<engine::PhysicsWorld>() == physics_)
    physics_->remove_step_listener(listener_);
  physics_ = nullptr;
}

void GhostCar::build_model(int car) {
  const vehicle::CarData& spec = car_spec(car);
  const vehicle::CarModel look = vehicle::build_car_model(spec);
  engine::GameObject& root = world().create("Ghost Car");
  const glm::vec4 tint(1.0f, 1.0f, 1.0f, Opacity);
  // One pale colour whatever the car's paint, its parts told apart by their brightness,
  // so the ghost never looks like a car of the race.
  auto pale = [](const std::shared_ptr<const engine::MeshData>& mesh) {
    auto copy = std::make_shared<engine::MeshData>(*mesh);
    for (engine::Vertex& v : copy->vertices) {
      const float light = glm::dot(glm::vec3(v.color), glm::vec3(0.3f, 0.55f, 0.15f));
      v.color = glm::vec4(glm::vec3(kGhostTint) * (0.65f + 0.35f * light), 1.0f);
    }
    return copy;
  };
  auto part = [&](const char* name, const std::shared_ptr<const engine::MeshData>& mesh,
                  glm::vec3 at) -> engine::GameObject& {
    engine::GameObject& o = world().create(name);
    o.transform().set_parent(&root.transform());
    o.transform().local_position = at;
    auto& r = o.add<engine::MeshRenderer>();
    r.mesh = pale(mesh);
    r.tint = tint;
    r.cast_shadows = false;
    return o;
  };
  part("Ghost Body", look.body, glm::vec3(0.0f));
  part("Ghost Lights", look.head_lights, glm::vec3(0.0f));
  part("Ghost Lights", look.tail_lights, glm::vec3(0.0f));
  // The wheels where they sit at rest (the car data's mounts, as the car controller has them).
  vehicle::CarController wheels(spec);
  static_assert(vehicle::CarController::wheel_count == std::tuple_size_v<decltype(wheels_)>);
  for (int i = 0; i < vehicle::CarController::wheel_count; ++i) {
    const auto& w = wheels.wheel(i);
    wheels_[size_t(i)] = part("Ghost Wheel", w.left ? look.wheel_left : look.wheel_right,
                              w.mount - glm::vec3(0.0f, spec.suspension_length, 0.0f))
                             .ref();
  }
  root.set_active(false);  // until the clock starts
  model_ = root.ref();
}

// Every physics step: the pose the car has before the step, from the clock's start on.
void GhostCar::physics_step() {
  OrvelGUI* race = race_.get();
  Timer* timer = timer_.get();
  if (!race || !timer) return;
  engine::GameObject* car = race->car();
  // The car's own step came first (its listener is older than ours): its wheels have
  // turned on already, while its body has not moved yet. The wheels as they stood after
  // the last step go with this placement, as the car is drawn.
  const GhostPose wheels = wheels_before_;
  if (const auto* controller = car ? car->get<vehicle::CarController>() : nullptr) {
    wheels_before_.steer = controller->steer_angle();
    for (size_t i = 0; i < wheels_before_.roll.size(); ++i)
      wheels_before_.roll[i] = controller->wheel(int(i)).angle;
  }
  if (!started_) {
    if (!timer->working || race->GameComplete != 0) return;
    started_ = true;
    if (car) set_aside_if_unfit(car->transform().position());
  }
  if (race->GameComplete != 0) finished_ = true;
  if (!finished_ && recording_.poses.size() < GhostRun::kMaxPoses && car) {
    GhostPose pose = wheels;
    pose.position = car->transform().position();
    pose.rotation = car->transform().rotation();
    recording_.poses.push_back(pose);
  }
  ++steps_;
}

// A stored run that does not start where this level's car starts, or does not end in its
// finish, was driven on another course (the level changed since) or never finished: it is
// not raced against, and it does not stand in the way of the next best run being kept.
void GhostCar::set_aside_if_unfit(const glm::vec3& start) {
  if (!stored_) return;
  std::string why;
  if (glm::distance(stored_->poses.front().position, start) > kStartReach) why = "it does not start at this level's start";
  world().for_each_object([&](engine::GameObject& o) {
    const auto* collider = o.get<engine::Collider>();
    if (!why.empty() || !collider || !o.get<GameCompleteFlag>()) return;
    const float reach = 0.5f * glm::length(collider->size) + kFinishReach;
    if (glm::distance(stored_->poses.back().position, o.transform().position()) > reach)
      why = "it does not end at this level's finish";
  });
  if (why.empty()) return;
  engine::Log::warn("ghost", file_.filename().string() + " does not fit this level (" + why + "): racing without it");
  stored_.reset();
  set_aside_ = true;
}

void GhostCar::update() {
  place_model();
  measure_gap();
  keep_if_best();
}

void GhostCar::place_model() {
  engine::GameObject* m = model_.get();
  shown_ = m && started_ && stored_ && enabled_;
  if (!m) return;
  m->set_active(shown_);
  if (!shown_) return;
  // The pose the ghost had after as many steps as the car has driven now.
  const size_t k = std::min(size_t(steps_), stored_->poses.size() - 1);
  const GhostPose& pose = stored_->poses[k];
  m->transform().set_position_and_rotation(pose.position, pose.rotation);
  // Steered about the upright, then rolled about the axle, as the car places its own.
  for (size_t i = 0; i < wheels_.size(); ++i)
    if (engine::GameObject* w = wheels_[i].get())
      w->transform().local_rotation = glm::angleAxis(i < 2 ? pose.steer : 0.0f, glm::vec3(0, 1, 0)) *
                                      glm::angleAxis(pose.roll[i], glm::vec3(1, 0, 0));
}

void GhostCar::measure_gap() {
  gap_.reset();
  gap_text_.clear();
  OrvelGUI* race = race_.get();
  engine::GameObject* car = race ? race->car() : nullptr;
  if (!shown_ || !car || finished_) return;
  const auto& poses = stored_->poses;
  const glm::vec3 p = car->transform().position();
  const size_t from = matched_ > kLookBack ? matched_ - kLookBack : 0;
  const size_t to = std::min(poses.size(), matched_ + kLookAhead);
  // The ghost's nearest place; of places about as near (a car standing still, or slow),
  // the one nearest in time, a centimetre per step.
  float best = 1e30f;
  for (size_t j = from; j < to; ++j) {
    const glm::vec3 d = poses[j].position - p;
    const float apart = float(long(j) - steps_) * 0.01f;
    const float cost = glm::dot(d, d) + apart * apart;
    if (cost < best) {
      best = cost;
      matched_ = j;
    }
  }
  gap_ = float(steps_ - long(matched_)) * GhostRun::kStepSeconds;
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f", double(*gap_));
  gap_text_ = engine::text_format("race.ghost_gap", {engine::localized_number(text, engine::texts().numbers())});
}

void GhostCar::keep_if_best() {
  OrvelGUI* race = race_.get();
  if (kept_ || !race || race->GameComplete != 2 || race->YourTime <= 0.0f) return;
  kept_ = true;  // one decision per race, once the clock has published the time
  if (file_.empty() || recording_.poses.empty()) return;
  if (stored_ && stored_->time <= race->YourTime) return;
  recording_.time = race->YourTime;
  saved_ = recording_.save(file_);
  if (saved_)
    engine::Log::info("ghost", scene_ + ": the best run is kept (" +
                                   std::to_string(recording_.poses.size()) + " steps)");
}

void GhostCar::on_gui() {
  if (gap_text_.empty()) return;
  auto* gui = engine().services.get<engine::Gui>();
  if (!gui) return;
  const glm::ivec2 screen = race_screen_size(engine());
  const float w = float(screen.x), h = float(screen.y);
  const engine::GuiStyle* label = gui->skin().find("Label");
  engine::GuiStyle style = label ? *label : engine::GuiStyle{};
  style.word_wrap = false;
  style.font_size = int(std::floor(w * 40.0f / 1024.0f * 0.8f));
  const glm::vec4 before = gui->content_color;
  // Green while ahead of the ghost, a warm white while behind it.
  gui->content_color = *gap_ <= 0.0f ? glm::vec4(0.55f, 1.0f, 0.55f, 1.0f) : glm::vec4(1.0f, 0.85f, 0.7f, 1.0f);
  const float top = clock_band_bottom(h, gui->text_scale()) + 0.005f * h;
  gui->label({0.36f * w, top, 0.28f * w, 0.07f * h * gui->text_scale()}, gap_text_, style);  // under the clock
  gui->content_color = before;
}

}  // namespace quendal
