#pragma once
// The words of the tutorial: the five instruction pages and the result panel.
#include <string>

namespace quendal::tutorial_text {

inline constexpr const char* kPageA =
    "You can control the car by using\naccelerator at the bottom right\ncorner and brakes or "
    "reverse at the\nbottom left corner of the screen.";
inline constexpr const char* kPageB =
    "Steer the car by holding device\nin front of you like a steering\nwheel and tilting it "
    "left to turn\nleft or right to turn right.";
inline constexpr const char* kPageC =
    "You can change graphics quality\nand steering Sensitivity from\nthe control panel in "
    "the\noptions menu.";
inline constexpr const char* kPageE =
    "You can change camera angle using\ncamera button on the top right\ncorner of the "
    "screen. Pause button\nis on the top left corner.";
inline constexpr const char* kPageF =
    "Please drive the car towards\nthe arrow and follow it\nas it changes its position.";

inline constexpr const char* kCompleted = "Tutorial Completed !!\n\n";
inline constexpr const char* kMissed = "Missed checkpoints\nPenalty : 20 sec\n";

// The panel text under `heading`: the time as given, or "Very Long Time" from 2000 s on.
inline std::string result_text(const char* heading, float your_time,
                               const std::string& your_time_string,
                               const std::string& best_time_string) {
  std::string s = heading;
  if (your_time < 2000.0f)
    s += "Your " + your_time_string + " sec\nBest Time:   ";
  else
    s += "Your Time : Very Long Time\nBest Time:   ";
  return s + best_time_string + " sec";
}

}  // namespace quendal::tutorial_text
