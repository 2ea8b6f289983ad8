#pragma once
// Independent work on a few threads at once (building a scene's pieces while it loads).
// Each piece must write only its own results and read only what no piece changes; then
// the outcome is the same bits however the threads are scheduled.
//
//   engine::parallel_ranges(rows, [&](size_t begin, size_t end) { ...rows begin..end... });
//   engine::run_together({[&] { make_ground(); }, [&] { make_road(); }});
#include <cstddef>
#include <functional>
#include <initializer_list>

namespace engine {

// How many threads the calls below use at most (this one included): the machine's
// cores, at most 4, at least 1; 1 where background work runs between frames (jobs.h).
unsigned worker_threads();

// Calls each(begin, end) for consecutive ranges that cover [0, count) once, on up to
// worker_threads() threads, and returns when all are done. An exception thrown by a
// range is thrown again here once every range has finished.
void parallel_ranges(size_t count, const std::function<void(size_t begin, size_t end)>& each);

// Calls each(i) once for every i in [0, count) on up to worker_threads() threads, each
// thread taking the next index when it is free: for pieces of very different sizes (put
// the largest first). Failures come back as with parallel_ranges.
void parallel_items(size_t count, const std::function<void(size_t index)>& each);

// Runs the tasks at once (the first on this thread) and returns when all have finished;
// the first exception, in the tasks' order, is thrown again here.
void run_together(std::initializer_list<std::function<void()>> tasks);

}  // namespace engine
