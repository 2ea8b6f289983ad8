/*
 * Builds the function that maps a preference key to its allowed range and optional first-run
 * value. Keys of the form "Level", number, suffix are taken apart first and judged by their
 * suffix; other keys are compared by name. A key that matches nothing gets no rule. The first-run
 * values here repeat those the boot component writes, so the two must change together.
 */
#include "shell/StoredRanges.h"

#include <charconv>
#include <string>

#include "engine/render/quality_level.h"
#include "shell/SceneNames.h"
#include "shell/TiltSettings.h"

namespace quendal {
namespace {

// Levels up to this number get first-run times from the boot table.
constexpr int kFirstRunLevels = 50;
constexpr int kHighestLevel = 999;

// Taking the first-run value as a 32-bit integer here, and as a float in the next helper, fixes
// the type the rule stores.
engine::PrefRule whole(double min, double max, std::optional<std::int32_t> first_run = std::nullopt) {
  engine::PrefRule r{min, max, std::nullopt};
  if (first_run) r.first_run = *first_run;
  return r;
}
engine::PrefRule fraction(double min, double max, std::optional<float> first_run = std::nullopt) {
  engine::PrefRule r{min, max, std::nullopt};
  if (first_run) r.first_run = *first_run;
  return r;
}

// "Level12ST" -> 12 and "ST"; nothing for other keys.
std::optional<std::pair<int, std::string_view>> level_key(std::string_view key) {
  constexpr std::string_view prefix = "Level";
  if (key.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view rest = key.substr(prefix.size());
  int n = 0;
  auto [end, fault] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  // "LevelSelected" shares the prefix but has no digits after it, so it fails here and reaches its
  // own rule by name. "Level0ST", "Level-3ST" and "Level1000ST" fail on the number's range.
  if (fault != std::errc() || end == rest.data() || n < 1 || n > kHighestLevel) return std::nullopt;
  return std::make_pair(n, rest.substr(static_cast<size_t>(end - rest.data())));
}

}  // namespace

engine::PrefRuleBook stored_ranges(std::vector<float> best_times) {
  const int quality_top = static_cast<int>(engine::quality_levels().size()) - 1;
  // The table is moved into the returned function, which outlives this call.
  return [best_times = std::move(best_times), quality_top](std::string_view key) -> std::optional<engine::PrefRule> {
    if (auto level = level_key(key)) {
      auto [n, suffix] = *level;
      if (suffix == "ST") {
        std::optional<float> first;
        // With a table of 31 entries, level 30 gets a first-run time, while level 31 keeps the
        // range but has none.
        if (n <= kFirstRunLevels && n < static_cast<int>(best_times.size())) first = best_times[n];
        return fraction(0.0, kLongestStoredTime, first);
      }
      if (suffix == "YT")
        return fraction(0.0, kLongestStoredTime, n <= kFirstRunLevels ? std::optional<float>(300.0f) : std::nullopt);
      // A level key with another suffix, or with none, such as "Level12", stops here without a
      // rule.
      return std::nullopt;
    }
    if (key == "QuendalHighwayLevel" || key == "LevelSelected") return whole(0, kHighestLevel);
    if (key == "SelectedCar") return whole(0, 3);
    if (key == "CountRate") return whole(0, 1000000);
    if (key == "MusicLastPlayed") return whole(0, 5);
    if (key == "AntiAliasing") return whole(0, quality_top, 2);
    if (key == "ControlSystem") return whole(0, 2, 2);
    if (key == "Accelerometer") return fraction(0.1, 3.0, 1.2f);
    if (key == "MusicV" || key == "AudioV") return fraction(0.0, 1.0, 0.5f);
    if (key == TiltSettings::kDeadZone) return fraction(0.0, TiltSettings::kMaxDeadZone, 0.0f);
    if (key == TiltSettings::kCurve) return fraction(1.0, TiltSettings::kMaxCurve, 1.0f);
    if (key == TiltSettings::kNeutralX || key == TiltSettings::kNeutralY || key == TiltSettings::kNeutralZ)
      return fraction(-2.0, 2.0);  // g; a real reading is within about 1
    if (key == "GhostCar") return whole(0, 1, 1);
    return std::nullopt;
  };
}

}  // namespace quendal
