#pragma once
// The player's tilt settings under their preference keys: the neutral attitude stored by
// "Calibrate" on the steering page, the dead zone and the response curve. The race and
// the tutorial read them when they start; the main menu writes them.
#include <glm/vec3.hpp>

namespace engine {
class PrefStore;
}

namespace quendal {

// The stored tilt settings; missing keys read as today's plain tilt (no neutral, no dead
// zone, a straight response).
struct TiltSettings {
  static constexpr const char* kNeutralX = "TiltNeutralX";
  static constexpr const char* kNeutralY = "TiltNeutralY";
  static constexpr const char* kNeutralZ = "TiltNeutralZ";
  static constexpr const char* kDeadZone = "TiltDeadZone";
  static constexpr const char* kCurve = "TiltCurve";
  static constexpr float kMaxDeadZone = 0.3f;  // g
  static constexpr float kMaxCurve = 3.0f;

  glm::vec3 neutral{0.0f};  // the device's reading held straight; zero: none taken
  float dead_zone = 0.0f;   // sideways g that still reads straight, 0..0.3
  float curve = 1.0f;       // response exponent, 1 (straight) to 3 (gentle round the centre)

  static TiltSettings from_prefs(const engine::PrefStore& prefs);
  // Stores `reading` as the neutral attitude (does not save the store).
  static void calibrate(engine::PrefStore& prefs, glm::vec3 reading);
};

// The sideways tilt in g, relative to the neutral, after the dead zone and the curve.
// With the defaults it is the reading's x itself.
float calibrated_tilt(glm::vec3 reading, const TiltSettings& settings);

}  // namespace quendal
