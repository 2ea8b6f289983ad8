#pragma once
// The one way the game writes a time, on the clocks and in every result: whole minutes,
// a colon, the seconds in two digits and their hundredths, "1:05.34", "0:38.00". The time
// is rounded before it is split, so 119.996 s reads 2:00.00, not 1:60; a time below 0
// reads 0:00.00.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/text/texts.h"

namespace quendal {

inline std::string time_figure(float seconds) {
  // A time-out's last step overshoots a little, and a time no race reaches (a damaged
  // stored best) still reads as a time.
  if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
  seconds = std::min(seconds, 1.0e8f);
  // Doubles hold every float times 100 exactly, so an exact half goes to the even neighbour.
  const auto hundredths = static_cast<long long>(std::nearbyint(static_cast<double>(seconds) * 100.0));
  const long long minutes = hundredths / 6000;
  const int rest = static_cast<int>(hundredths % 6000);
  const int whole = rest / 100, part = rest % 100;
  std::string text = std::to_string(minutes);
  text += ':';
  text += static_cast<char>('0' + whole / 10);
  text += static_cast<char>('0' + whole % 10);
  text += engine::texts().numbers().decimal;
  text += static_cast<char>('0' + part / 10);
  text += static_cast<char>('0' + part % 10);
  return text;
}

}  // namespace quendal
