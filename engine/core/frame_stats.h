#pragma once
// Frame times, scene loads and memory, kept while the program runs so it can print them at
// exit (--stats). Frame times go into a fixed histogram of 1 % wide bins, so recording a
// frame never allocates and a long run costs no more memory than a short one.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  using clock = std::chrono::steady_clock;

  FrameStats();

  // One finished frame that took `seconds` of wall time, ending at `end`.
  void add_frame(double seconds, clock::time_point end = clock::now());
  // A change to `scene` was asked for (its load time counts from the first such request).
  void scene_requested(const std::string& scene, clock::time_point at = clock::now());
  // The frame that just ended was the first of `scene`.
  void scene_first_frame(const std::string& scene, clock::time_point end = clock::now());

  long frames() const { return frames_; }
  double median() const { return quantile(0.5); }
  double p99() const { return quantile(0.99); }
  double max() const { return max_; }
  // Frames over `limit` seconds; those in the first second of the run are not counted
  // (the first frames of a program build fonts, shaders and caches).
  long frames_over_50ms() const { return over_50ms_; }
  long frames_over_50ms_after_first_second() const { return over_50ms_late_; }
  // Seconds from the process start (when the system knows it, else from this object's
  // creation) to the end of the first frame.
  double start_to_first_frame() const { return first_frame_; }

  struct Load {
    std::string scene;
    double seconds;          // from the request to the end of the scene's first frame
                             // (from the start, for a scene nobody asked for by name)
    double since_start;      // the end of that frame, seconds after the process start
    double cpu;              // CPU seconds of the whole process by then
  };
  const std::vector<Load>& loads() const { return loads_; }

  // The quantile q (0..1) of the recorded frame times, to within one bin (1 %).
  double quantile(double q) const;
  // CPU time of the whole process (every thread) so far, in seconds.
  static double cpu_seconds();
  // The program's peak resident memory so far, in bytes (0 where unknown).
  static uint64_t peak_memory_bytes();
  // Seconds since the process started.
  double since_start(clock::time_point t = clock::now()) const;

  // The report, one measure a line.
  std::string report() const;

 private:
  static constexpr int kBins = 2400;            // 1 µs * 1.01^2400: past 20 s
  static constexpr double kSmallest = 1e-6;
  std::array<uint32_t, kBins> bins_{};
  long frames_ = 0;
  double max_ = 0.0;
  long over_50ms_ = 0, over_50ms_late_ = 0;
  double run_time_ = 0.0;  // sum of frame times: the first second is told apart by it
  double first_frame_ = -1.0;
  double first_frame_cpu_ = 0.0;
  clock::time_point start_;
  struct Request {
    std::string scene;
    clock::time_point at;
  };
  std::vector<Request> requests_;  // asked for, not yet drawn
  std::vector<Load> loads_;
};

}  // namespace engine
