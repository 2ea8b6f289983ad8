#pragma once
// A device that could tilt but gives the game no tilt (a phone's browser where the player
// said no, a browser on a laptop): the first race that would steer by tilt steers with the
// on-screen arrows instead, stored as the player's scheme, and a line at the top of the
// screen says so once, with where to change it. A desktop, which steers its "tilt" with the
// keys and the stick, is left as it is.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Engine;
class Input;
class PrefStore;
}  // namespace engine

namespace quendal {

class TiltNotice : public engine::Component {
 public:
  static constexpr float kShownFor = 7.0f;  // seconds

  // Before a race is built: takes the arrows when tilt steering would find no tilt.
  void race_coming(engine::Input& input, engine::PrefStore& store);
  void update() override;

  bool told() const { return told_; }
  bool showing() const { return left_ > 0.0f; }
  const std::string& text() const { return text_; }

 private:
  void lay_out();
  std::string text_;
  float left_ = 0.0f;
  bool told_ = false;
};

// Adds the notice (on an object kept across loads); it looks at every race asked for.
TiltNotice& attach_tilt_notice(engine::Engine& engine, engine::Input& input, engine::PrefStore& store);

}  // namespace quendal
