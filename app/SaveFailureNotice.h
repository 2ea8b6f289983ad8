#pragma once
// Tells the player, on screen, that progress could not be saved and why ("Progress could
// not be saved: No space left on device"), so a failed save never passes for a good one.
// The line stands at the top of the screen for a few seconds of real time (it shows over
// a paused or finished race too) and lives on an object that survives scene loads. The
// store reports each distinct failure once, so the player is told once per cause.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace quendal {

class SaveFailureNotice : public engine::Component {
 public:
  static constexpr float kShownFor = 8.0f;  // seconds
  // The top of the line, of the screen's height from the bottom: under a race's clock
  // (the top twentieth) and the ghost's gap, and under the pause button in the corner.
  static constexpr float kTop = 0.79f;

  void show(const std::string& why);
  void update() override;

  bool showing() const { return left_ > 0.0f; }
  const std::string& text() const { return text_; }

 private:
  void lay_out();
  std::string text_;
  float left_ = 0.0f;
};

// Adds the notice (on an object kept across loads) and hooks it to the store's failed saves.
SaveFailureNotice& attach_save_failure_notice(engine::Engine& engine, engine::PrefStore& store);

}  // namespace quendal
