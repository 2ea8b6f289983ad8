#pragma once
// The unit the speed is read in: miles or kilometres an hour. The player chooses it in the
// options (stored under "SpeedUnit": 1 miles, 2 kilometres); until then the language's
// table says which its readers use.
#include <string_view>

#include "engine/prefs/pref_store.h"
#include "engine/text/texts.h"

namespace quendal {

enum class SpeedUnit { mph, kmh };

inline constexpr const char* kSpeedUnitKey = "SpeedUnit";

inline SpeedUnit speed_unit(const engine::PrefStore& store) {
  switch (store.get_int(kSpeedUnitKey)) {
    case 1: return SpeedUnit::mph;
    case 2: return SpeedUnit::kmh;
    default: return engine::texts().table().about("speed") == "km/h" ? SpeedUnit::kmh : SpeedUnit::mph;
  }
}

inline int stored_speed_unit(SpeedUnit unit) { return unit == SpeedUnit::kmh ? 2 : 1; }

}  // namespace quendal
