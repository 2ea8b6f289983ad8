// A language's text table (content/lang/CODE.json, which a player may edit or add): any
// file is a table or a clear refusal, and every text it gives fills in its arguments
// without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/texts.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = fuzzing::input_file(data, size, "xx.json");
  engine::TextTable table;
  std::string error;
  if (!table.load(file, &error)) {
    if (error.empty() || !table.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& [key, text] : table.entries()) {
    // Every "{n}" is three letters or more and each argument at most three: never longer.
    std::string filled = engine::fill_in(text, {"1", "two", "3.5"});
    if (filled.size() > text.size()) __builtin_trap();
  }
  (void)table.about("direction");
  return 0;
}
