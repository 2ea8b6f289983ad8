#pragma once
// Which cars a player has: each of the four opens once that many levels are finished
// (the van from the start). The car store shows and hands over the cars by it; the tools
// that measure a course's designed time drive the car a player has when reaching it.
#include <algorithm>

namespace quendal {

inline constexpr int kCarUnlockAt[4] = {0, 3, 6, 9};

inline bool car_unlocked(int index, int levels_finished) {
  if (index < 0 || index > 3) return false;
  return levels_finished >= kCarUnlockAt[index];
}

// The best car open after `levels_finished` levels: the one the store hands over.
inline int best_car_for(int levels_finished) {
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (car_unlocked(i, levels_finished)) best = i;
  return best;
}

}  // namespace quendal
