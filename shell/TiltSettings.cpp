#include "shell/TiltSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/pref_store.h"

namespace quendal {

namespace {

float read(const engine::PrefStore& prefs, const char* key, float fallback, float lo, float hi) {
  if (!prefs.has_key(key)) return fallback;
  const float v = prefs.get_float(key);
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

TiltSettings TiltSettings::from_prefs(const engine::PrefStore& prefs) {
  TiltSettings t;
  t.neutral = {read(prefs, kNeutralX, 0.0f, -2.0f, 2.0f), read(prefs, kNeutralY, 0.0f, -2.0f, 2.0f),
               read(prefs, kNeutralZ, 0.0f, -2.0f, 2.0f)};
  t.dead_zone = read(prefs, kDeadZone, 0.0f, 0.0f, kMaxDeadZone);
  t.curve = read(prefs, kCurve, 1.0f, 1.0f, kMaxCurve);
  return t;
}

void TiltSettings::calibrate(engine::PrefStore& prefs, glm::vec3 reading) {
  prefs.set_float(kNeutralX, reading.x);
  prefs.set_float(kNeutralY, reading.y);
  prefs.set_float(kNeutralZ, reading.z);
}

float calibrated_tilt(glm::vec3 reading, const TiltSettings& t) {
  // A neutral held more upright than flat has a direction in the screen's plane: the
  // reading is turned back by that angle, so a turn of the hands from the neutral reads
  // as the same turn from upright. A neutral close to flat is taken off as an offset.
  float x = reading.x;
  const float nx = t.neutral.x, ny = t.neutral.y;
  if (std::sqrt(nx * nx + ny * ny) >= 0.5f) {
    const float angle = std::atan2(nx, -ny);
    x = reading.x * std::cos(angle) + reading.y * std::sin(angle);
  } else {
    x = reading.x - nx;
  }
  float u = std::abs(x);
  if (u <= t.dead_zone) return 0.0f;
  u = (u - t.dead_zone) / (1.0f - t.dead_zone);
  if (t.curve != 1.0f) u = std::pow(u, t.curve);
  return std::copysign(u, x);
}

}  // namespace quendal
