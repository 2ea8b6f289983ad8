#pragma once
// The settings that let more players play: driving with one hand, a steadier camera, larger
// text and the controller's rumble. The "Access" page of Options writes them; the race, the
// camera, the text and the input read them when they start. Missing or spoilt keys read as
// the defaults, which are the game as it plays without them.
namespace engine {
class PrefStore;
}

namespace quendal {

struct AccessSettings {
  static constexpr const char* kAutoAccelerate = "AutoAccelerate";
  static constexpr const char* kSteeringAssist = "SteeringAssist";
  static constexpr const char* kReducedMotion = "ReducedMotion";
  static constexpr const char* kRumble = "Rumble";
  static constexpr const char* kTextSize = "TextSize";
  static constexpr int kMinTextSize = 100;  // per cent of the layout's own size
  static constexpr int kMaxTextSize = 200;

  bool auto_accelerate = false;  // the car drives on by itself; the brake still works
  bool steering_assist = false;  // bends are taken for a beginner unless steered against
  bool reduced_motion = false;   // no camera roll or shake
  bool rumble = true;            // gamepads rumble and phones vibrate on hits and rough ground
  int text_size = kMinTextSize;  // every text at this share of its size, 100..200

  static AccessSettings from_prefs(const engine::PrefStore& prefs);
  // Writes every key (does not save the store).
  void store(engine::PrefStore& prefs) const;
  float text_scale() const { return static_cast<float>(text_size) / 100.0f; }
};

}  // namespace quendal
