// Heap allocations in a steady race frame, counted by a counting allocator: this program
// puts its own malloc family in front of the C library's, and counts the calls the main
// thread makes while a frame runs. A steady race frame (the countdown over, the car
// driving) must make none; the counter "allocs_per_frame" says how many it made, and the
// label says whether that is none.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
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
}  // namespace

extern "C" {
void* malloc(size_t n) {
  if (counting) ++allocations;
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  if (counting) ++allocations;
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (counting) ++allocations;
  return __libc_realloc(p, n);
}
void* memalign(size_t alignment, size_t n) {
  if (counting) ++allocations;
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n) {
  if (counting) ++allocations;
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  if (counting) ++allocations;
  void* p = __libc_memalign(alignment, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}

namespace {

void allocations_per_frame(benchmark::State& state, int level) {
  bench::HeadlessRace race(level);
  race.start_driving();
  long frames = 0, counted = 0;
  for (auto _ : state) {
    counting = true;
    long before = allocations;
    race.frame();
    counted += allocations - before;
    counting = false;
    ++frames;
  }
  double per_frame = frames ? static_cast<double>(counted) / static_cast<double>(frames) : 0.0;
  state.counters["allocs_per_frame"] = per_frame;
  state.counters["frames"] = static_cast<double>(frames);
  state.SetLabel(counted == 0 ? "no allocations" : "ALLOCATES: a steady race frame must not");
}

void BM_RaceFrameAllocations(benchmark::State& state) { allocations_per_frame(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_RaceFrameAllocations)->Arg(0)->Arg(10)->Arg(30)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
