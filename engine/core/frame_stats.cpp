/*
 * Sorts frame durations into logarithmic bins and turns them into a text report together with
 * scene load times, CPU time and peak memory. The constructor backdates the origin to the start of
 * the process, and later times are measured from it. Each recorded frame updates the histogram and
 * running totals, from which the quantiles are estimated when asked for. A scene request waits in
 * a list until that scene's first frame turns it into a load entry, so the request has to be
 * recorded before that frame.
 */
#include "engine/core/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace engine {
namespace {

const double kLogStep = std::log(1.01);

// How long ago the process started, from the kernel's record of its start (so the
// program's loading and linking count too); negative where that is not known.
double process_age_seconds() {
  // Without /proc the stream yields empty text, no parenthesis is found, and the age is reported
  // as unknown.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');  // the name may hold spaces: fields start after it
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // After the name come state (field 3) ... starttime (field 22).
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  // The loop has consumed fields 3 to 21, so the next read is the start time, in clock ticks since
  // boot. CLOCK_BOOTTIME counts from boot too, suspended time included. At 100 ticks a second,
  // 50000 ticks is 500 s; a clock reading of 500.25 s gives an age of 0.25 s.
  unsigned long long start_ticks = 0;
  if (!(fields >> start_ticks)) return -1.0;
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
  double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  double age = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
               static_cast<double>(start_ticks) / hz;
  return age >= 0.0 ? age : -1.0;
}

// The format must take exactly one double.
std::string line(const char* name, const char* format, double value) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(name) + ": " + buffer + "\n";
}

}  // namespace

FrameStats::FrameStats() {
  double age = process_age_seconds();
  start_ = clock::now() - std::chrono::duration_cast<clock::duration>(
                              std::chrono::duration<double>(age > 0.0 ? age : 0.0));
}

double FrameStats::since_start(clock::time_point t) const {
  return std::chrono::duration<double>(t - start_).count();
}

void FrameStats::add_frame(double seconds, clock::time_point end) {
  // Written as a negation so that NaN, which fails every comparison, also becomes zero.
  if (!(seconds >= 0.0)) seconds = 0.0;
  // The bin is the number of 1 % steps above 1 µs: 16.7 ms is a ratio of 16700, and ln(16700) /
  // ln(1.01) is about 977.2, so bin 977. Longer frames than the table covers share the last bin.
  int bin = seconds <= kSmallest ? 0 : static_cast<int>(std::log(seconds / kSmallest) / kLogStep);
  bins_[static_cast<size_t>(bin < kBins ? bin : kBins - 1)]++;
  ++frames_;
  if (seconds > max_) max_ = seconds;
  if (seconds > 0.05) {
    ++over_50ms_;
    // Tested before this frame is added to the run time, so a slow frame that begins within the
    // first second is not late even if it ends after it.
    if (run_time_ >= 1.0) ++over_50ms_late_;
  }
  run_time_ += seconds;
  if (first_frame_ < 0.0) {
    first_frame_ = since_start(end);
    first_frame_cpu_ = cpu_seconds();
  }
}

void FrameStats::scene_requested(const std::string& scene, clock::time_point at) {
  for (const Request& r : requests_)
    if (r.scene == scene) return;  // asked again while it loads: the first request counts
  requests_.push_back({scene, at});
}

void FrameStats::scene_first_frame(const std::string& scene, clock::time_point end) {
  double seconds = since_start(end);
  for (auto it = requests_.begin(); it != requests_.end(); ++it) {
    if (it->scene != scene) continue;
    seconds = std::chrono::duration<double>(end - it->at).count();
    // Erasing the request lets a later visit to the same scene be timed afresh.
    requests_.erase(it);
    break;
  }
  loads_.push_back({scene, seconds, since_start(end), cpu_seconds()});
}

double FrameStats::quantile(double q) const {
  if (frames_ == 0) return 0.0;
  // Rank of the wanted frame, counted from 1 in ascending order: with 10 frames the median is rank
  // 5 and the 99th percentile rank 10. A q of 0 is raised to rank 1.
  long rank = static_cast<long>(std::ceil(q * static_cast<double>(frames_)));
  if (rank < 1) rank = 1;
  long seen = 0;
  for (int i = 0; i < kBins; ++i) {
    seen += bins_[static_cast<size_t>(i)];
    // The middle of the bin, never above the largest frame seen.
    if (seen >= rank) return std::min(max_, kSmallest * std::exp((i + 0.5) * kLogStep));
  }
  return max_;
}

double FrameStats::cpu_seconds() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

uint64_t FrameStats::peak_memory_bytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      uint64_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
    // Skips the rest of the line so the next word read is a key again.
    status.ignore(1 << 12, '\n');
  }
  rusage usage{};
  // Linux gives ru_maxrss in kilobytes, hence the same factor as above.
  if (getrusage(RUSAGE_SELF, &usage) == 0) return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
  return 0;
}

std::string FrameStats::report() const {
  std::string out;
  out += "frames: " + std::to_string(frames_) + "\n";
  out += line("median frame", "%.2f ms", median() * 1e3);
  out += line("99th percentile frame", "%.2f ms", p99() * 1e3);
  out += line("longest frame", "%.2f ms", max_ * 1e3);
  out += "frames over 50 ms: " + std::to_string(over_50ms_) + " (" + std::to_string(over_50ms_late_) +
         " after the first second)\n";
  // Megabytes (10^6 bytes), the unit the memory budgets are given in; mebibytes beside.
  const double peak = static_cast<double>(peak_memory_bytes());
  char memory[96];
  std::snprintf(memory, sizeof memory, "peak memory: %.1f MB (%.1f MiB)\n", peak / 1e6, peak / (1024.0 * 1024.0));
  out += memory;
  char first[160];
  std::snprintf(first, sizeof first, "start to first frame: %.3f s (%.2f s of CPU)\n",
                first_frame_ < 0.0 ? 0.0 : first_frame_, first_frame_cpu_);
  out += first;
  for (const Load& load : loads_) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "load %s: %.3f s (first frame %.3f s after start, %.2f s of CPU)\n",
                  load.scene.c_str(), load.seconds, load.since_start, load.cpu);
    out += buffer;
  }
  return out;
}

}  // namespace engine
