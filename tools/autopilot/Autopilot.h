#pragma once
// The autopilot: drives a level through the player's own controls. It tilts the device
// (the input's acceleration) and holds or lifts a finger on the accelerator or the brake
// area, steering by the road of the level file. When the race is over it reports one
// result line (and, if asked, ends the program after the finish box has come up).
//
//   autopilot::attach(engine, 7);   // drives "Level7" whenever it is the loaded scene
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/input/key.h"
#include "race/level/LevelParser.h"
#include "tools/autopilot/DrivePlanner.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace autopilot {

struct RaceResult {
  int level = 0;
  int outcome = 0;  // the race controller's outcome: 1 no lives left, 2 finished, 14 time out
  float time = 0.0f;  // race time in seconds (finished races)
  int lives = 0;
  float distance = 0.0f;  // metres along the road when the race ended
};

// "Level7 finished time 63.42 lives 3" (or "no lives left" / "time out", with the metres
// driven instead of a time).
std::string result_line(const RaceResult& result);

// How the autopilot steers: by tilting the device, or with the Left and Right keys as a
// player at a keyboard does (pressing and letting go so the eased wheel follows the plan);
// or as a player who leaves the steering to the game: not at all (the device is left as
// it is, level unless someone else tips it), or crudely (the device tipped fully one way or held level, looked at only
// every kCrudeEvery seconds, as a hand that is slow and knows no half measures).
enum class Steering { tilt, keys, none, crude };
inline constexpr float kCrudeEvery = 1.0f;

class Autopilot : public engine::Component {
 public:
  int level = 0;
  Steering steer_by = Steering::tilt;
  bool quit_when_done = false;  // ask the engine to quit once the result is known
  // Which pedals the autopilot's finger uses: both; only the brake (where the plan asks
  // for the accelerator the finger stays off: the car that accelerates by itself); none.
  enum class Pedals { both, brake_only, none };
  Pedals pedals = Pedals::both;
  PlannerSettings settings;
  std::function<void(const RaceResult&)> on_result;

  void update() override;
  void on_destroy() override;
  // Starts reading the level file on a worker thread, so the first frame of the race
  // does not wait for it (attach does this).
  void read_ahead();

  const std::optional<RaceResult>& result() const { return result_; }
  const DrivePlanner* planner() const { return planner_.get(); }
  const Controls& last_controls() const { return controls_; }

 private:
  void begin_level();
  void release();
  void hold(Pedal pedal);
  void steer_with_keys(float wanted, float now);
  void press(int key_side);  // -1 Left, +1 Right, 0 neither
  // The object a handle holds while it is alive and active, else the one `find` gives
  // (kept for the next frame): found once per level, not looked up by name every frame.
  template <class Find>
  engine::GameObject* resolve(engine::ObjectRef& ref, Find&& find);

  std::unique_ptr<DrivePlanner> planner_;
  std::future<levels::LevelResult> read_ahead_;
  int read_ahead_level_ = -1;  // the level read_ahead_ reads
  std::string scene_;
  std::string level_scene_;  // "Level7" for level 7
  int named_level_ = -1;     // the level level_scene_ names
  engine::ObjectRef main_, car_, start_;
  std::vector<engine::ObjectRef> obstacles_;
  std::vector<ObstacleView> seen_;
  std::optional<RaceResult> result_;
  Controls controls_;
  Pedal held_ = Pedal::none;
  int key_side_ = 0;
  float crude_tilt_ = 0.0f;
  float crude_next_ = 0.0f;  // game time of the crude hand's next look
  engine::Key held_key_ = engine::Key::unknown;  // the steering key held now
  std::vector<glm::vec3> last_positions_;
  float ended_for_ = 0.0f;
};

// Adds an object (kept across scene loads) that drives level `level` when it is loaded.
Autopilot& attach(engine::Engine& engine, int level, bool quit_when_done = false);
void detach(engine::Engine& engine);

}  // namespace autopilot
