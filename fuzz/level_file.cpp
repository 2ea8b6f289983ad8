// Level files: any bytes give a level or one message per fault, never a crash, and every
// message is one printable line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "race/level/LevelParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  levels::LevelResult r = levels::parse_level(text, "Level7.json");
  if (!r.ok() && r.errors.empty()) __builtin_trap();
  for (const std::string& e : r.errors)
    for (char c : e)
      if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
  return 0;
}
