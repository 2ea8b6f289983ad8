#pragma once
// The ghost of the level's best run, on the object "Ghost" of every race scene.
//
// While the race clock runs it keeps the player's car's placement at every physics step;
// when the race finishes faster than the stored ghost (or there is none yet), that run
// becomes the level's ghost (GhostRun, in the data folder). In later races of the level
// the stored run drives again as a translucent car, step for step from the start of the
// clock, its front wheels steering and every wheel rolling as the car's did, and the HUD
// shows the gap: how many seconds ago the ghost was where the car is
// now ("+" behind it, "-" ahead). "GhostCar" = 0 (the steering page's switch) hides the
// ghost and its gap; the best run is still kept.
#include <array>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "race/GhostRun.h"

namespace engine {
class PhysicsWorld;
}

namespace quendal {

class OrvelGUI;
class Timer;

class GhostCar : public engine::Component {
 public:
  float Opacity = 0.45f;

  void on_start() override;
  void update() override;
  void on_gui() override;
  void on_destroy() override;

  // --- read-outs (tests, the screenshot tools) ---
  const std::optional<GhostRun>& stored() const { return stored_; }
  bool shown() const { return shown_; }
  long steps_since_start() const { return steps_; }
  // Seconds behind the ghost (negative: ahead), while it is shown and racing.
  std::optional<float> gap() const { return gap_; }
  const std::string& gap_text() const { return gap_text_; }
  // This race's run replaced the kept one (it was the best so far).
  bool kept_this_run() const { return saved_; }
  // The stored run was read but does not fit this level (see set_aside_if_unfit).
  bool set_aside() const { return set_aside_; }
  const GhostRun& recording() const { return recording_; }
  engine::GameObject* model() const { return model_.get(); }
  // The ghost's wheels, in the car's order (front left, front right, rear left, rear right).
  engine::GameObject* wheel(int i) const { return wheels_[size_t(i)].get(); }

 private:
  void physics_step();
  void build_model(int car);
  void place_model();
  void measure_gap();
  void keep_if_best();
  void set_aside_if_unfit(const glm::vec3& start);

  engine::ComponentRef<OrvelGUI> race_;
  engine::ComponentRef<Timer> timer_;
  engine::PhysicsWorld* physics_ = nullptr;
  int listener_ = 0;
  std::string scene_;
  std::filesystem::path file_;

  std::optional<GhostRun> stored_;
  GhostRun recording_;
  bool enabled_ = true;
  bool started_ = false;
  bool finished_ = false;
  bool kept_ = false;   // this race's run has been weighed against the kept one
  bool saved_ = false;  // and kept
  bool set_aside_ = false;
  bool shown_ = false;
  long steps_ = 0;
  size_t matched_ = 0;
  std::optional<float> gap_;
  std::string gap_text_;
  engine::ObjectRef model_;
  std::array<engine::ObjectRef, 4> wheels_;
  GhostPose wheels_before_;  // the car's steering and wheel roll after the last step
};

}  // namespace quendal
