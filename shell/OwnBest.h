#pragma once
// The player's own best time of a level, as the level list shows it and the race end
// keeps it. A finish driven with the steering help is kept apart from the plain ones:
// "Level" + n + "PB" is the best finish without it (as it always was), "Level" + n +
// "PBAssisted" the best with it. The list shows whichever is faster, the one with the
// help marked as such; a plain finish as fast or faster takes its place.
#include <string>

namespace engine {
class PrefStore;
}

namespace quendal {

struct OwnBest {
  bool has = false;       // some finish has been kept
  float time = 0.0f;      // seconds
  bool assisted = false;  // made with the steering help
};

// The best to show for the level whose scene is `scene` ("Level7").
OwnBest own_best(const engine::PrefStore& store, const std::string& scene);

// Keeps a finish of `seconds` on `scene` when it beats the kept best of its kind.
void record_own_best(engine::PrefStore& store, const std::string& scene, float seconds, bool assisted);

}  // namespace quendal
