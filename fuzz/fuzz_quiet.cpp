// Every fuzz target starts with the log silenced: readers log one line per fault, and
// millions of inputs would drown the fuzzer's own report.
#include <cstddef>
#include <cstdint>

#include "engine/core/log.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::set_sink([](engine::LogLevel, std::string_view, std::string_view) {});
  return 0;
}
