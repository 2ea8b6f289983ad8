#pragma once
// A typeface for GUI styles and screen texts: the name of a system TrueType file without
// its extension ("DejaVuSans", "DejaVuSans-Bold"), found at run time, and the size used
// when a style or text does not give one. Any whole pixel size draws sharp: the font
// library bakes each size the first time it is asked for.
#include <string>

namespace engine {

struct Font {
  std::string family = "DejaVuSans";
  int size = 16;

  static Font regular(int size = 16) { return {"DejaVuSans", size}; }
  static Font bold(int size = 16) { return {"DejaVuSans-Bold", size}; }
  bool operator==(const Font&) const = default;
};

}  // namespace engine
