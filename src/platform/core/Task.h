#pragma once
// Stepped tasks: C++20 coroutines run by the scheduler over several frames.
//
//   Task Anchor::StartUp() {
//     co_await nextFrame();
//     ...
//     co_await seconds(1.0);
//   }
//   startTask(StartUp());
//
// A task runs at once up to its first wait. It can wait one frame, one fixed step, scaled or
// real-time seconds, a condition, or another Task (which then runs in its place until done).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace el {

using TaskId = std::uint64_t;

struct TaskWait {
  enum Kind { None, Frame, FixedStep, Seconds, RealSeconds, Until } kind = None;
  double amount = 0;  // seconds for Seconds / RealSeconds
  std::function<bool()> until;
};

class Task {
 public:
  struct promise_type {
    TaskWait wait;
    std::coroutine_handle<promise_type> child;  // a Task this one awaits
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return bool(h_); }

  // co_await on a Task: the awaited task runs in place of the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  void await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().child = release();
    parent.promise().wait = {};
  }
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

struct TaskAwait {
  TaskWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

inline TaskAwait nextFrame() { return {{TaskWait::Frame, 0, {}}}; }
inline TaskAwait nextFixedStep() { return {{TaskWait::FixedStep, 0, {}}}; }
inline TaskAwait seconds(double s) { return {{TaskWait::Seconds, s, {}}}; }
inline TaskAwait realSeconds(double s) { return {{TaskWait::RealSeconds, s, {}}}; }
inline TaskAwait waitUntil(std::function<bool()> f) { return {{TaskWait::Until, 0, std::move(f)}}; }

}  // namespace el
