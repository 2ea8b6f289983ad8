#pragma once
// Where the car last stood on the road, kept while it drives, so a car stuck on the grass,
// in a ditch or on its roof can be put back there ("Back to Road"). A placement is kept
// every quarter second while the car stands upright with its grounded wheels on asphalt
// or a kerb; the put-back takes the one from a second before the car last left the road,
// so the car comes back pointing the way it drove along the road, not the way it slid off.
#include "engine/core/ring_queue.h"
#include "race/Placement.h"

namespace engine {
class GameObject;
}

namespace vehicle {
class CarController;
}

namespace quendal {

class RoadTrail {
 public:
  static constexpr float kSpacing = 0.25f;  // seconds of game time between kept placements
  static constexpr float kLookBack = 1.0f;  // how far before the last one the car goes back
  static constexpr float kKeep = 5.0f;      // seconds of placements kept

  // Keeps the car's placement at game time `now` when it stands on the road.
  void update(const engine::GameObject& car, const vehicle::CarController& controller, float now);
  // Whether the car stands on the road now: three wheels or more down, each on asphalt or
  // a kerb, and upright.
  static bool on_road(const engine::GameObject& car, const vehicle::CarController& controller);
  // Where to put the car back: level, a little above the road; `start` when the car has
  // not been on the road yet.
  Placement put_back_place(const Placement& start) const;
  bool empty() const { return kept_.empty(); }

 private:
  struct Kept {
    Placement place;
    float time = 0.0f;
  };
  const Kept& last() const { return kept_[kept_.size() - 1]; }
  // Room for every placement kept at once: a race frame asks for no memory.
  engine::RingQueue<Kept> kept_{static_cast<size_t>(kKeep / kSpacing) + 4};
};

}  // namespace quendal
