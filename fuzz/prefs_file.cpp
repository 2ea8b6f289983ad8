// The preference file: any bytes are read into values the store can write back, and
// what it writes reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/prefs/pref_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::PrefReadResult first = engine::read_pref_json(text);
  std::string written = engine::write_pref_json(first.values);
  engine::PrefReadResult again = engine::read_pref_json(written);
  if (!again.clean || again.values.size() != first.values.size()) __builtin_trap();
  for (auto& [key, value] : first.values) {
    auto it = again.values.find(key);
    if (it == again.values.end() || !engine::same_pref_value(it->second, value)) __builtin_trap();
  }
  return 0;
}
