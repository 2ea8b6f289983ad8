#pragma once
// One line the game tells the player across every screen (a save that failed, tilt that is
// not there): a bold yellow line a fifth of the way down, for a few seconds of real time
// (it shows over a paused or finished race too), sized to keep a tenth of the width free at
// each side, on an object that survives scene loads. Each kind of notice derives from it.
#include <string>

#include "engine/core/component.h"

namespace quendal {

class NoticeLine : public engine::Component {
 public:
  void update() override;

  bool showing() const { return left_ > 0.0f; }
  const std::string& text() const { return text_; }

 protected:
  // `top`: the top of the line, of the screen's height from the bottom.
  explicit NoticeLine(float top) : top_(top) {}
  void show_line(std::string text, float seconds);

 private:
  void lay_out();
  float top_;
  std::string text_;
  float left_ = 0.0f;
};

}  // namespace quendal
