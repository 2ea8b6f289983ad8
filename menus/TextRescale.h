#pragma once
// The loading screen's text: "Loading.." whose dots count up once a second, 1 to 4 and
// round again, placed and sized for the screen when its scene starts.
#include "engine/core/component.h"
#include "engine/gui/font.h"

namespace quendal {

class TextRescale : public engine::Component {
 public:
  engine::Font fontRetina = engine::Font::bold();
  int disco = 2;  // the number of dots, 1 to 4

  void on_start() override;

  // The text for a number of dots.
  static const char* text_for(int dots);

 private:
  engine::Routine playMe();
  void show();
};

}  // namespace quendal
