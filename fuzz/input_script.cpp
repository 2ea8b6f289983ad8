// Input scripts: any text gives events and one error per malformed line, each error a
// printable line of bounded length.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::InputScript s = engine::parse_input_script(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& e : s.errors) {
    std::string line = e.text();
    if (line.size() > 400) __builtin_trap();
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
  }
  return 0;
}
