#include "shell/OwnBest.h"

#include "engine/prefs/pref_store.h"
#include "shell/SceneNames.h"

namespace quendal {

OwnBest own_best(const engine::PrefStore& store, const std::string& scene) {
  const std::string plain = scene + scenes::kOwnBestSuffix;
  const std::string helped = scene + scenes::kAssistedBestSuffix;
  OwnBest best;
  if (store.has_key(plain)) best = {true, store.get_float(plain), false};
  // The help's time shows only while it is strictly faster: a plain finish that matches
  // it is the one the player keeps.
  if (store.has_key(helped) && (!best.has || store.get_float(helped) < best.time))
    best = {true, store.get_float(helped), true};
  return best;
}

void record_own_best(engine::PrefStore& store, const std::string& scene, float seconds, bool assisted) {
  if (!(seconds > 0.0f)) return;
  const std::string key = scene + (assisted ? scenes::kAssistedBestSuffix : scenes::kOwnBestSuffix);
  if (!store.has_key(key) || seconds < store.get_float(key)) store.set_float(key, seconds);
}

}  // namespace quendal
