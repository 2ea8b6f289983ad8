#pragma once
// A device that could tilt but gives the game no tilt (a phone's browser where the player
// said no, a browser on a laptop): the first race that would steer by tilt steers with the
// on-screen arrows instead, stored as the player's scheme, and a notice line says so
// once, with where to change it. A desktop, which steers its "tilt" with the
// keys and the stick, is left as it is.
#include <string>

#include "app/NoticeLine.h"

namespace engine {
class Engine;
class Input;
class PrefStore;
}  // namespace engine

namespace quendal {

class TiltNotice : public NoticeLine {
 public:
  static constexpr float kShownFor = 7.0f;  // seconds
  // A line under where a failed save is told, so both can show at once.
  static constexpr float kTop = 0.71f;

  TiltNotice() : NoticeLine(kTop) {}

  // Before a race is built: takes the arrows when tilt steering would find no tilt.
  void race_coming(engine::Input& input, engine::PrefStore& store);
  bool told() const { return told_; }

 private:
  bool told_ = false;
};

// Adds the notice (on an object kept across loads); it looks at every race asked for.
TiltNotice& attach_tilt_notice(engine::Engine& engine, engine::Input& input, engine::PrefStore& store);

}  // namespace quendal
