#pragma once
// The autopilot's head: from the car's state and what it sees of the moving obstacles it
// works out a steering value and which pedal to hold, the way a careful player would:
// follow the centre line by pure pursuit (keeping to the clean side of mud across the
// road), slow down before bends and narrow or unguarded stretches, and wait a run-up
// short of an obstacle sliding across the road until it is out of the way. Two blocks
// too close to stop between are taken as one gate; a car left standing too close to a
// block backs off for its run-up.
#include <vector>

#include "race/level/Level.h"
#include "race/level/RoadPath.h"

namespace autopilot {

struct CarState {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  float speed = 0.0f;           // signed, along forward
  float max_steer = 0.6f;       // radians of wheel angle at full steering, at this speed
  float wheelbase = 2.6f;
};

// One obstacle as seen this frame.
struct ObstacleView {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
};

enum class Pedal { none, accelerate, brake };

struct Controls {
  float steer = 0.0f;  // -1..1, positive to the right
  Pedal pedal = Pedal::none;
  bool waiting = false;  // held back by an obstacle
  float target_speed = 0.0f;
};

struct PlannerSettings {
  float lateral_grip = 5.5f;   // m/s^2 the plan asks of the tyres in a bend
  float braking = 4.5f;        // m/s^2 the plan allows for slowing down
  float launch = 2.6f;         // m/s^2 assumed when pulling away
  float top_speed = 30.0f;
  float unguarded_speed = 19.0f;  // bridges without railings, causeways
  // Rolls up to a block at the speed that meets its gap rather than stopping to wait for
  // it (a player who has learnt the blocks' rhythm); the autopilot stops and waits.
  bool time_gaps = false;
};

class DrivePlanner {
 public:
  explicit DrivePlanner(const levels::Level& level, PlannerSettings settings = {});

  // One decision; `dt` is the frame's duration.
  Controls plan(const CarState& car, const std::vector<ObstacleView>& obstacles, float dt);

  const levels::RoadPath& path() const { return path_; }
  float progress() const { return progress_; }  // metres along the road
  float lateral() const { return lateral_; }
  float planned_speed(float distance) const;
  float line_offset(float distance) const;
  size_t obstacle_count() const { return strokes_.size(); }

 private:
  struct Stroke {
    glm::vec3 a{0.0f}, b{0.0f};   // centre at the two ends of the stroke
    float speed = 1.0f;
    float road_distance = 0.0f;   // where it crosses the road
    float half_along = 1.0f;      // half its extent along the road
    float half_across = 1.0f;     // half its extent across the road
    bool moves = true;
  };
  bool blocked(const Stroke& s, const ObstacleView& seen, float t_in, float t_out, float car_lateral) const;

  levels::RoadPath path_;
  PlannerSettings settings_;
  std::vector<float> speed_plan_;   // per road sample
  std::vector<float> offset_plan_;  // per road sample
  std::vector<Stroke> strokes_;
  // The blocks ahead, nearest first, with where their paths begin and end from the car,
  // and whether each is in the way: kept from decision to decision for their memory.
  struct Ahead {
    size_t index;
    float entry, exit;
  };
  std::vector<Ahead> ahead_;
  std::vector<bool> in_the_way_;
  int hint_ = -1;
  float progress_ = 0.0f;
  float lateral_ = 0.0f;
  float stuck_time_ = 0.0f;
  float reverse_time_ = 0.0f;
  bool backing_ = false;  // reversing for a run-up before a block
};

}  // namespace autopilot
