#include "engine/core/jobs.h"

#include <deque>
#include <mutex>

namespace engine::jobs {

// Each platform's build adds one file that says how its background work runs.
Mode platform_mode();

namespace {

struct Queue {
  std::mutex mutex;  // pieces are queued from the main thread; the lock keeps it honest
  std::deque<std::function<void()>> pieces;
  bool mode_set = false;
  Mode mode = Mode::threads;
};

Queue& queue() {
  static Queue q;
  return q;
}

}  // namespace

Mode mode() {
  Queue& q = queue();
  return q.mode_set ? q.mode : platform_mode();
}

void set_mode(Mode mode) {
  Queue& q = queue();
  q.mode = mode;
  q.mode_set = true;
}

void enqueue(std::function<void()> piece) {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.pieces.push_back(std::move(piece));
}

size_t queued() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  return q.pieces.size();
}

int run_queued(double budget_seconds) {
  using clock = std::chrono::steady_clock;
  const auto begin = clock::now();
  int ran = 0;
  for (;;) {
    std::function<void()> piece;
    {
      Queue& q = queue();
      std::lock_guard lock(q.mutex);
      if (q.pieces.empty()) break;
      piece = std::move(q.pieces.front());
      q.pieces.pop_front();
    }
    piece();  // a packaged task: its failure goes to its future
    ++ran;
    if (std::chrono::duration<double>(clock::now() - begin).count() >= budget_seconds) break;
  }
  return ran;
}

}  // namespace engine::jobs
