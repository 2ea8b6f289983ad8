#include "engine/core/parallel.h"

#include "engine/core/jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace engine {

namespace {

// Runs `here` on this thread while the others run on theirs, waits for all of them, and
// passes on the first failure (the others have finished by then, so nothing they use is
// gone while they run).
void run_here_then_join(const std::function<void()>& here, std::vector<std::future<void>>& others) {
  std::exception_ptr failure;
  try {
    here();
  } catch (...) {
    failure = std::current_exception();
  }
  for (auto& f : others) {
    try {
      f.get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

unsigned worker_threads() {
  // Without threads the pieces run one after another here, in order.
  if (jobs::mode() != jobs::Mode::threads) return 1;
  return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

void parallel_ranges(size_t count, const std::function<void(size_t, size_t)>& each) {
  if (count == 0) return;
  const size_t pieces = std::min<size_t>(worker_threads(), count);
  if (pieces == 1) {
    each(0, count);
    return;
  }
  std::vector<std::future<void>> others;
  others.reserve(pieces - 1);
  auto begin_of = [&](size_t k) { return count * k / pieces; };
  for (size_t k = 1; k < pieces; ++k)
    others.push_back(std::async(std::launch::async, [&, k] { each(begin_of(k), begin_of(k + 1)); }));
  run_here_then_join([&] { each(0, begin_of(1)); }, others);
}

void parallel_items(size_t count, const std::function<void(size_t)>& each) {
  std::atomic<size_t> next{0};
  parallel_ranges(std::min<size_t>(worker_threads(), count), [&](size_t, size_t) {
    for (size_t i = next++; i < count; i = next++) each(i);
  });
}

void run_together(std::initializer_list<std::function<void()>> tasks) {
  if (tasks.size() == 0) return;
  if (worker_threads() == 1) {
    // In order, here; each runs even when an earlier one failed, as with threads.
    std::exception_ptr failure;
    for (const auto& task : tasks) {
      try {
        task();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
    return;
  }
  std::vector<std::future<void>> others;
  for (auto it = tasks.begin() + 1; it != tasks.end(); ++it) others.push_back(std::async(std::launch::async, *it));
  run_here_then_join(*tasks.begin(), others);
}

}  // namespace engine
