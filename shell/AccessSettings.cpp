/*
 * Copies the player's settings between the struct and the preference store, with switches as the
 * integers 0 and 1. Reading starts from the struct's defaults and replaces only those whose key is
 * present.
 */
#include "shell/AccessSettings.h"

#include <algorithm>

#include "engine/prefs/pref_store.h"

namespace quendal {

namespace {

bool read_switch(const engine::PrefStore& prefs, const char* key, bool fallback) {
  if (!prefs.has_key(key)) return fallback;
  return prefs.get_int(key) != 0;
}

}  // namespace

AccessSettings AccessSettings::from_prefs(const engine::PrefStore& prefs) {
  AccessSettings a;
  a.auto_accelerate = read_switch(prefs, kAutoAccelerate, a.auto_accelerate);
  a.steering_assist = read_switch(prefs, kSteeringAssist, a.steering_assist);
  a.reduced_motion = read_switch(prefs, kReducedMotion, a.reduced_motion);
  a.rumble = read_switch(prefs, kRumble, a.rumble);
  // Numbers out of range are pulled to the nearer end, so the text scale read here stays within 1
  // to 2: 250 reads as 200, 0 as 100.
  if (prefs.has_key(kTextSize))
    a.text_size = std::clamp(prefs.get_int(kTextSize), kMinTextSize, kMaxTextSize);
  return a;
}

void AccessSettings::store(engine::PrefStore& prefs) const {
  prefs.set_int(kAutoAccelerate, auto_accelerate ? 1 : 0);
  prefs.set_int(kSteeringAssist, steering_assist ? 1 : 0);
  prefs.set_int(kReducedMotion, reduced_motion ? 1 : 0);
  prefs.set_int(kRumble, rumble ? 1 : 0);
  prefs.set_int(kTextSize, text_size);
}

}  // namespace quendal
