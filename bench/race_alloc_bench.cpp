// Heap allocations in a steady race frame, counted by a counting allocator: this program
// puts its own malloc family in front of the C library's, and counts the calls the main
// thread makes while a frame runs. A steady race frame (the countdown over, the car
// driving) must make none; the counter "allocs_per_frame" says how many it made, and the
// label says whether that is none. The same way it counts the frame's run-time type casts
// (its own __dynamic_cast in front of the C++ library's: "casts_per_frame") and the
// world's finds by name or tag ("lookups_per_frame"): a frame should make none either.
#include <benchmark/benchmark.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/headless_race.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
// Only the thread that runs the frame counts; the audio mixer and the loader have their own.
thread_local bool counting = false;
thread_local long allocations = 0;
// QUENDAL_ALLOC_TRACE=N prints where the first N counted allocations and casts were made
// (to find them: read the symbol names, or addr2line -e race_alloc_bench).
long trace_left = 0;
thread_local bool tracing = false;
long frame_index = 0;  // the counted frame running now, for the traces

void trace(const char* what) {
  if (trace_left <= 0 || tracing) return;
  tracing = true;  // backtrace_symbols_fd makes no allocation, but keep out of loops anyway
  --trace_left;
  void* frames[24];
  int n = backtrace(frames, 24);
  char head[96];
  int len = std::snprintf(head, sizeof head, "--- %s in race frame %ld:\n", what, frame_index);
  (void)!write(2, head, static_cast<size_t>(std::max(0, std::min(len, int(sizeof head) - 1))));
  backtrace_symbols_fd(frames, n, 2);
  tracing = false;
}

void counted() {
  ++allocations;
  trace("allocation");
}
}  // namespace

extern "C" {
void* malloc(size_t n) {
  if (counting) counted();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  if (counting) counted();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (counting) counted();
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  if (counting) counted();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  if (counting) counted();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  if (counting) counted();
  void* p = __libc_memalign(alignment, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {
thread_local long casts = 0;
using DynamicCast = void* (*)(const void*, const abi::__class_type_info*, const abi::__class_type_info*, std::ptrdiff_t);
}  // namespace

namespace __cxxabiv1 {
extern "C" void* __dynamic_cast(const void* object, const __class_type_info* from, const __class_type_info* to,
                                std::ptrdiff_t hint) {
  static const auto library = reinterpret_cast<DynamicCast>(dlsym(RTLD_NEXT, "__dynamic_cast"));
  if (counting) {
    ++casts;
    trace("type cast");
  }
  return library(object, from, to, hint);
}
}  // namespace __cxxabiv1

namespace {

void allocations_per_frame(benchmark::State& state, int level, bool silent) {
  bench::HeadlessRace race(level, silent);
  race.start_driving();
  if (const char* trace = std::getenv("QUENDAL_ALLOC_TRACE")) {
    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside a counted allocation
    trace_left = std::atol(trace);
  }
  long frames = 0, counted = 0, cast_count = 0;
  uint64_t lookups = 0;
  for (auto _ : state) {
    long before = allocations, casts_before = casts;
    uint64_t lookups_before = race.e.world.name_lookups();
    frame_index = frames;
    counting = true;
    race.frame();
    counting = false;
    counted += allocations - before;
    cast_count += casts - casts_before;
    lookups += race.e.world.name_lookups() - lookups_before;
    ++frames;
  }
  auto per_frame = [frames](double n) { return frames ? n / static_cast<double>(frames) : 0.0; };
  state.counters["allocs_per_frame"] = per_frame(static_cast<double>(counted));
  state.counters["casts_per_frame"] = per_frame(static_cast<double>(cast_count));
  state.counters["lookups_per_frame"] = per_frame(static_cast<double>(lookups));
  state.counters["frames"] = static_cast<double>(frames);
  std::string label = counted == 0 ? "no allocations" : "ALLOCATES";
  label += cast_count == 0 ? ", no casts" : ", CASTS";
  label += lookups == 0 ? ", no lookups" : ", LOOKS UP BY NAME";
  state.SetLabel(label);
}

// Sound as the headless program has it (its mixing counts: it runs in the frame).
void BM_RaceFrameAllocations(benchmark::State& state) {
  allocations_per_frame(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_RaceFrameAllocations)->Arg(0)->Arg(10)->Arg(30)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same frame on a null sound device: everything but the mixing.
void BM_RaceFrameAllocationsSilent(benchmark::State& state) {
  allocations_per_frame(state, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_RaceFrameAllocationsSilent)->Arg(10)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
