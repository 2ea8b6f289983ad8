#pragma once
// Tells the player, on screen, that progress could not be saved and why ("Progress could
// not be saved: No space left on device"), so a failed save never passes for a good one.
// The line (see NoticeLine) stands for a few seconds on every screen.
#include <string>

#include "app/NoticeLine.h"

namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace quendal {

class SaveFailureNotice : public NoticeLine {
 public:
  static constexpr float kShownFor = 8.0f;  // seconds
  // The top of the line, of the screen's height from the bottom: under a race's clock
  // (the top twentieth) and the ghost's gap, and under the pause button in the corner.
  static constexpr float kTop = 0.79f;

  SaveFailureNotice() : NoticeLine(kTop) {}
  void show(const std::string& why);
};

// Adds the notice (on an object kept across loads) and hooks it to the store's failed saves.
SaveFailureNotice& attach_save_failure_notice(engine::Engine& engine, engine::PrefStore& store);

}  // namespace quendal
