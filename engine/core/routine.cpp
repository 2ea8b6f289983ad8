#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::error("routine", std::string("a routine failed: ") + e.what());
  } catch (...) {
    Log::error("routine", "a routine failed");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineRunner::~RoutineRunner() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

void RoutineRunner::start(Component* owner, const std::string& name, Routine routine,
                          double now) {
  Routine::Handle h = routine.release();
  if (!h) return;
  entries_.push_back({owner, name, h, now, true});
  // A routine runs at once up to its first wait. Copy out: step may start other routines.
  size_t index = entries_.size() - 1;
  Entry e = entries_[index];
  ++depth_;
  step(e, now);
  --depth_;
  // The vector may have grown; find our entry again by handle.
  for (auto& x : entries_)
    if (x.handle == h) {
      x.resume_at = e.resume_at;
      x.alive = x.alive && e.alive;
      break;
    }
  if (depth_ == 0) sweep();
}

void RoutineRunner::step(Entry& e, double now) {
  auto& p = e.handle.promise();
  p.wake = Routine::promise_type::Wake::now;
  e.handle.resume();
  if (e.handle.done()) {
    e.alive = false;
    return;
  }
  switch (p.wake) {
    case Routine::promise_type::Wake::seconds:
      e.resume_at = now + p.seconds;
      break;
    case Routine::promise_type::Wake::next_frame:
    case Routine::promise_type::Wake::condition:
    case Routine::promise_type::Wake::now:
      e.resume_at = now;
      break;
  }
}

void RoutineRunner::tick(double now) {
  ++depth_;
  // Routines started during this tick have already run their first part; they wait for
  // the next tick.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!entries_[i].alive) continue;
    auto& p = entries_[i].handle.promise();
    bool due = false;
    switch (p.wake) {
      case Routine::promise_type::Wake::seconds:
        due = now >= entries_[i].resume_at - 1e-9;
        break;
      case Routine::promise_type::Wake::condition:
        due = !p.condition || p.condition();
        break;
      default:
        due = true;
    }
    if (!due) continue;
    Entry e = entries_[i];
    step(e, now);
    // entries_ may have grown (never shrinks while ticking): index i is still ours.
    entries_[i].resume_at = e.resume_at;
    entries_[i].alive = entries_[i].alive && e.alive;
  }
  --depth_;
  if (depth_ == 0) sweep();
}

void RoutineRunner::stop(Component* owner, const std::string& name) {
  for (auto& e : entries_)
    if (e.owner == owner && e.name == name) e.alive = false;
  if (depth_ == 0) sweep();
}

void RoutineRunner::stop_all(Component* owner, const std::string& except) {
  for (auto& e : entries_)
    if (e.owner == owner && (except.empty() || e.name != except)) e.alive = false;
  if (depth_ == 0) sweep();
}

bool RoutineRunner::running(Component* owner, const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.alive && e.owner == owner && e.name == name;
  });
}

size_t RoutineRunner::count() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.alive; }));
}

void RoutineRunner::sweep() {
  auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
    if (e.alive) return false;
    // A routine that stopped itself is still running here when it is swept: only
    // suspended routines can be destroyed, and a sweep never happens mid-resume.
    e.handle.destroy();
    return true;
  });
  entries_.erase(it, entries_.end());
}

}  // namespace engine
