/*
 * Maps the two one-hand switches to stored integers and back; only an exact 1 reads as on, so a
 * stored 2 loads as off.
 */
#include "shell/OneHandSettings.h"

#include "engine/prefs/pref_store.h"

namespace quendal {

OneHandSettings OneHandSettings::from_prefs(const engine::PrefStore& prefs) {
  OneHandSettings s;
  s.auto_accelerate = prefs.get_int(kAutoAccelerate) == 1;
  s.steering_assist = prefs.get_int(kSteeringAssist) == 1;
  return s;
}

void OneHandSettings::store(engine::PrefStore& prefs) const {
  prefs.set_int(kAutoAccelerate, auto_accelerate ? 1 : 0);
  prefs.set_int(kSteeringAssist, steering_assist ? 1 : 0);
}

}  // namespace quendal
