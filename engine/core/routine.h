#pragma once
// Delayed routines: C++20 coroutines that wait seconds of game time between frames.
//
//   engine::Routine blink(float seconds) {
//     co_await engine::wait(seconds);   // game time: stands still while paused
//     visible = true;
//   }
//   start_routine("Blink", blink(0.5f));
#include "engine/core/coroutine.h"
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Component;

class Routine {
 public:
  struct promise_type {
    enum class Wake { now, seconds, next_frame, condition };
    Wake wake = Wake::now;
    double seconds = 0.0;
    std::function<bool()> condition;

    Routine get_return_object() {
      return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  Handle handle_ = nullptr;
};

// co_await wait(s): resume once s seconds of game time have passed.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wake = Routine::promise_type::Wake::seconds;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};
inline WaitSeconds wait(double seconds) { return {seconds}; }

// co_await next_frame(): resume in the next frame's routine step.
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wake = Routine::promise_type::Wake::next_frame;
  }
  void await_resume() const noexcept {}
};
inline WaitFrame next_frame() { return {}; }

// co_await wait_until(f): resume in the first routine step in which f() is true.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wake = Routine::promise_type::Wake::condition;
    h.promise().condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};
inline WaitUntil wait_until(std::function<bool()> condition) { return {std::move(condition)}; }

// Runs every component's routines on game time.
class RoutineRunner {
 public:
  ~RoutineRunner();
  void start(Component* owner, const std::string& name, Routine routine, double now);
  void stop(Component* owner, const std::string& name);
  // Stops every routine of the owner, except those named `except` (a routine may stop
  // all its siblings but itself).
  void stop_all(Component* owner, const std::string& except = {});
  // Resumes every routine whose wait is over at game time `now`.
  void tick(double now);
  bool running(Component* owner, const std::string& name) const;
  size_t count() const;

 private:
  struct Entry {
    Component* owner;
    std::string name;
    Routine::Handle handle;
    double resume_at;
    bool alive;
  };
  // Runs a routine up to its next wait and records when it wakes.
  void step(Entry& e, double now);
  void sweep();

  std::vector<Entry> entries_;
  int depth_ = 0;  // > 0 while a routine runs: nothing is destroyed then
};

}  // namespace engine
