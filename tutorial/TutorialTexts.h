#pragma once
// The words of the tutorial: the keys of the five instruction pages and the result panel
// in the text tables (content/lang), and the panel's text.
#include <string>

#include "engine/text/texts.h"

namespace quendal::tutorial_text {

inline constexpr const char* kPageA = "tutorial.page_a";
inline constexpr const char* kPageB = "tutorial.page_b";
inline constexpr const char* kPageC = "tutorial.page_c";
inline constexpr const char* kPageE = "tutorial.page_e";
inline constexpr const char* kPageF = "tutorial.page_f";

inline constexpr const char* kCompleted = "tutorial.completed";
inline constexpr const char* kMissed = "tutorial.missed";

// The panel text under the heading `heading_key` names: the time as given, or "Very Long
// Time" from 2000 s on.
inline std::string result_text(const char* heading_key, float your_time,
                               const std::string& your_time_string,
                               const std::string& best_time_string) {
  std::string s = engine::text_of(heading_key);
  if (your_time < 2000.0f) return s + engine::text_format("tutorial.your_time", {your_time_string, best_time_string});
  return s + engine::text_format("tutorial.very_long", {best_time_string});
}

}  // namespace quendal::tutorial_text
