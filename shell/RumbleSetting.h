#pragma once
// The switch for the gamepad's rumble and the phone's vibration, under "Rumble": 1 on,
// 0 off; missing reads on (the hands feel the hits and the rough ground until the
// player turns it off).
#include "engine/prefs/pref_store.h"

namespace quendal {

struct RumbleSetting {
  static constexpr const char* kKey = "Rumble";
  static bool on(const engine::PrefStore& prefs) { return !prefs.has_key(kKey) || prefs.get_int(kKey) != 0; }
  static void set(engine::PrefStore& prefs, bool on) { prefs.set_int(kKey, on ? 1 : 0); }
};

}  // namespace quendal
