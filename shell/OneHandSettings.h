#pragma once
// The settings for playing with one hand, under their preference keys: the car
// accelerates by itself, and the steering help keeps it on the road in bends. Both are
// off until the player switches them on; the race and the tutorial read them when they
// start.
namespace engine {
class PrefStore;
}

namespace quendal {

struct OneHandSettings {
  static constexpr const char* kAutoAccelerate = "AutoAccelerate";  // 1 on, else off
  static constexpr const char* kSteeringAssist = "SteeringAssist";  // 1 on, else off

  bool auto_accelerate = false;
  bool steering_assist = false;

  static OneHandSettings from_prefs(const engine::PrefStore& prefs);
  // Stores both (does not save the store).
  void store(engine::PrefStore& prefs) const;
};

}  // namespace quendal
