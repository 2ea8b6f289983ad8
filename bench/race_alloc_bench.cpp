// Heap allocations in a steady race frame, counted by a counting allocator: this program
// puts its own malloc family in front of the C library's, and counts the calls the main
// thread makes while a frame runs. A steady race frame (the countdown over, the car
// driving) must make none; the counter "allocs_per_frame" says how many it made, and the
// label says whether that is none. The same way it counts the frame's run-time type casts
// (its own __dynamic_cast in front of the C++ library's: "casts_per_frame") and the
// world's finds by name or tag ("lookups_per_frame"): a frame should make none either.
// Counted over long stretches of a race, so an allocation that comes once in a while shows.
#include <benchmark/benchmark.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/headless_race.h"
#include "tools/autopilot/Autopilot.h"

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

// The autopilot stands in for the player: what its own code asks for is counted apart
// (what it makes the game do, such as touching the screen, is the game's).
bool tools_apart = false;
thread_local long tool_allocations = 0;
thread_local bool looking = false;

bool made_by_the_autopilot() {
  if (!tools_apart || looking) return false;
  looking = true;
  void* frames[8];
  int n = backtrace(frames, 8);
  bool tool = false;
  for (int i = 2; i < n; ++i) {
    Dl_info info{};
    if (!dladdr(frames[i], &info) || !info.dli_sname) continue;
    const char* name = info.dli_sname;
    if (std::strncmp(name, "_Zn", 3) == 0 || std::strstr(name, "alloc")) continue;  // new, malloc
    tool = std::strstr(name, "9autopilot") != nullptr;
    break;
  }
  looking = false;
  return tool;
}

void counted() {
  if (made_by_the_autopilot()) {
    ++tool_allocations;
    return;
  }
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

struct Counts {
  long frames = 0, allocations = 0, casts = 0;
  uint64_t lookups = 0;
};

// Runs one frame, counting what it asks for.
void count_frame(bench::HeadlessRace& race, Counts& c) {
  long before = allocations, casts_before = casts;
  uint64_t lookups_before = race.e.world.name_lookups();
  frame_index = c.frames;
  counting = true;
  race.frame();
  counting = false;
  c.allocations += allocations - before;
  c.casts += casts - casts_before;
  c.lookups += race.e.world.name_lookups() - lookups_before;
  ++c.frames;
}

// The first backtrace loads the unwinder, which allocates: done before counting, so that
// telling the autopilot's allocations apart (or tracing) never counts one of its own.
void warm_unwinder() {
  void* warm[4];
  backtrace(warm, 4);
}

void start_tracing() {
  if (const char* trace = std::getenv("QUENDAL_ALLOC_TRACE")) {
    warm_unwinder();
    trace_left = std::atol(trace);
  }
}

// With --smoke (the test suite's run) the paced race is short and a frame that allocates,
// casts or looks up by name fails the run: the promise of a steady frame is checked, not
// only written on a label.
bool smoke = false;
std::vector<std::string> broken;

void report(benchmark::State& state, const Counts& c, const bench::HeadlessRace& race, bool own_lookups,
            const std::string& what) {
  auto per_frame = [&c](double n) { return c.frames ? n / static_cast<double>(c.frames) : 0.0; };
  state.counters["allocs_per_frame"] = per_frame(static_cast<double>(c.allocations));
  state.counters["casts_per_frame"] = per_frame(static_cast<double>(c.casts));
  state.counters["lookups_per_frame"] = per_frame(static_cast<double>(c.lookups));
  state.counters["frames"] = static_cast<double>(c.frames);
  std::string label = c.allocations == 0 ? "no allocations" : "ALLOCATES";
  label += c.casts == 0 ? ", no casts" : ", CASTS";
  if (own_lookups) label += c.lookups == 0 ? ", no lookups" : ", LOOKS UP BY NAME";
  label += std::string(", sound: ") + race.audio.mode_name();
  state.SetLabel(label);
  if (c.allocations != 0 || c.casts != 0 || (own_lookups && c.lookups != 0))
    broken.push_back(what + ": " + label + " (" + std::to_string(c.allocations) + " allocations, " +
                     std::to_string(c.casts) + " casts, " + std::to_string(c.lookups) + " lookups in " +
                     std::to_string(c.frames) + " frames)");
}

// The accelerator held and the device tilted a little, from a second after the start.
void held_accelerator(benchmark::State& state, int level, bench::Sound sound) {
  bench::HeadlessRace race(level, sound);
  race.start_driving();
  start_tracing();
  Counts c;
  for (auto _ : state) {
    // Every two seconds back to the start (not counted), so the car is still racing on
    // the course however long the run: a short course's end or its edge is no race frame.
    if (c.frames % 120 == 119) race.back_to_start();
    count_frame(race, c);
  }
  report(state, c, race, true, "level " + std::to_string(level) + ", accelerator held");
}

// Sound mixed in the frame (the loopback output): the mixing counts too.
void BM_RaceFrameAllocations(benchmark::State& state) {
  held_accelerator(state, static_cast<int>(state.range(0)), bench::Sound::loopback);
}
BENCHMARK(BM_RaceFrameAllocations)->Arg(0)->Arg(10)->Arg(30)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same frame on a null sound device: everything but the mixing (the headless program).
void BM_RaceFrameAllocationsSilent(benchmark::State& state) {
  held_accelerator(state, static_cast<int>(state.range(0)), bench::Sound::none);
}
BENCHMARK(BM_RaceFrameAllocationsSilent)->Arg(10)->Iterations(600)->Unit(benchmark::kMicrosecond);

// A real race: the autopilot drives the level (bends, braking, kerbs, grass and dust,
// skids, the song moving through its sections). The sound goes either through the
// loopback output (mixed in the frame: 40 s of racing, as fast as it runs) or, the way a
// player in a window has it, to OpenAL's device, which mixes on its own thread in real
// time: then the frames are paced at 60 a second (20 s), so the streams and voices run
// as they do in play. Counted from 3 s after the start. The autopilot's own allocations
// are not the game's: they are counted apart.
void BM_AutopilotRaceAllocations(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool device = state.range(1) != 0;
  bench::HeadlessRace race(level, device ? bench::Sound::device : bench::Sound::loopback);
  autopilot::attach(race.e, level);
  for (int i = 0; i < 60 * 10 && !race.pedals_on(); ++i) race.frame();
  for (int i = 0; i < 60 * 3; ++i) race.frame();
  start_tracing();
  tools_apart = true;
  warm_unwinder();
  tool_allocations = 0;
  Counts c;
  auto next = std::chrono::steady_clock::now();
  for (auto _ : state) {
    count_frame(race, c);
    if (device) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  report(state, c, race, false,
         "level " + std::to_string(level) + " driven by the autopilot" + (device ? ", sound device" : ""));
  state.counters["autopilot_allocs_per_frame"] =
      static_cast<double>(tool_allocations) / static_cast<double>(std::max(1L, c.frames));
  tools_apart = false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) smoke = true;
    else args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  // The race driven by the autopilot: 40 s mixed in the frame; paced at 60 frames a second
  // with the sound device, 20 s (2 s in the smoke run, which is not timed).
  for (int level : {10, 30})
    benchmark::RegisterBenchmark("BM_AutopilotRaceAllocations", BM_AutopilotRaceAllocations)
        ->ArgNames({"level", "device"})
        ->Args({level, 0})
        ->Iterations(60 * 40)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_AutopilotRaceAllocations", BM_AutopilotRaceAllocations)
      ->ArgNames({"level", "device"})
      ->Args({30, 1})
      ->Iterations(smoke ? 60 * 2 : 60 * 20)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& b : broken) std::fprintf(stderr, "race_alloc_bench: %s\n", b.c_str());
  return smoke && !broken.empty() ? 1 : 0;
}
