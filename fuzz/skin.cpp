// GUI skins: any text gives a skin or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/gui/skin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto skin = engine::Skin::from_json(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!skin && error.empty()) __builtin_trap();
  return 0;
}
