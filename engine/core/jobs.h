#pragma once
// Background work: a level built while the menus play, a screenshot encoded while the race
// goes on, the music rendered while the boot shows. Where the platform has threads each job
// runs on one of its own; where it has none (a page without cross-origin isolation) jobs
// wait in a queue and run between frames, one piece after the frame that queued it. The
// results are the same bits either way: a job writes only its own result.
//
//   std::future<Level> f = engine::jobs::start([] { return load_level(); });
//   if (engine::jobs::ready(f)) use(f.get());       // polled at a frame boundary
//   engine::jobs::wait(f); use(f.get());            // or taken now (never blocks forever)
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine::jobs {

enum class Mode {
  threads,         // each job on a thread of its own
  between_frames,  // queued; the frame runs them after its own work
};

// The platform's way (chosen by the build), unless a test set another.
Mode mode();
void set_mode(Mode mode);

// Queues a piece of work to run between frames (between_frames mode only).
void enqueue(std::function<void()> piece);
// Runs queued pieces: at least one when any is queued, then more while `budget_seconds`
// have not passed since the call. Returns how many ran. The frame calls it at its end.
int run_queued(double budget_seconds);
// Pieces still queued.
size_t queued();

// Starts f in the background and returns its future (exceptions arrive through get()).
template <class F>
auto start(F f) -> std::future<std::invoke_result_t<F>> {
  using Result = std::invoke_result_t<F>;
  if (mode() == Mode::threads) return std::async(std::launch::async, std::move(f));
  auto task = std::make_shared<std::packaged_task<Result()>>(std::move(f));
  std::future<Result> result = task->get_future();
  enqueue([task] { (*task)(); });
  return result;
}

// Whether the job has finished (its result or failure can be taken without waiting).
template <class T>
bool ready(const std::future<T>& f) {
  return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Until the job has finished: with threads the caller waits; between frames the queue is
// run here, in order, up to and including the job.
template <class T>
void wait(const std::future<T>& f) {
  if (!f.valid()) return;
  while (!ready(f) && queued() > 0) run_queued(0.0);
  f.wait();
}

}  // namespace engine::jobs
