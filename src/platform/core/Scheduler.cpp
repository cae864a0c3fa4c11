/*
 * Drives coroutines and delayed calls by name from the times and frame numbers passed in. Each
 * task is an Entry with a stack of coroutine handles; resume runs the top one until it waits, and
 * arm records what ends that wait. Stopping only marks an entry, and reap destroys marked ones
 * once depth_ shows that no coroutine is running. Delayed calls follow the same pattern, with
 * cancelled ones erased at the end of runInvokes.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace el {

namespace {
constexpr double kTimeEps = 1e-9;  // sums of 1/60 s must reach a whole second
}

Scheduler::~Scheduler() {
  for (auto& e : entries_)
    for (auto h : e->stack) h.destroy();
  entries_.clear();
}

// Returns 0 for an empty task; real ids start at 1. The id is copied before reap, which frees the
// entry if the task finished without waiting, so a returned id may already be not running.
TaskId Scheduler::start(Component* owner, Task task, double now, double realNow) {
  if (!task) return 0;
  auto e = std::make_unique<Entry>();
  e->id = ++next_;
  e->owner = owner;
  e->stack.push_back(task.release());
  Entry* raw = e.get();
  entries_.push_back(std::move(e));
  TaskId id = raw->id;
  ++depth_;
  resume(*raw, now, realNow);  // runs up to its first wait, like any started task
  --depth_;
  reap();
  return id;
}

// Runs the entry until it waits, ends or is stopped. The entry lives on the heap, so the reference
// holds even if the coroutine starts other tasks and entries_ grows.
void Scheduler::resume(Entry& e, double now, double realNow) {
  while (!e.stopped && !e.stack.empty()) {
    Task::Handle h = e.stack.back();
    h.resume();
    // The coroutine may have stopped its own task; its handles are left for reap.
    if (e.stopped) return;
    if (h.done()) {
      h.destroy();
      e.stack.pop_back();
      if (e.stack.empty()) e.stopped = true;
      continue;  // the awaiting task goes on at once
    }
    if (auto child = h.promise().child) {
      // Cleared so that the parent, once on top again, does not push the same child twice.
      h.promise().child = {};
      e.stack.push_back(child);
      continue;
    }
    arm(e, now, realNow);
    return;
  }
}

void Scheduler::arm(Entry& e, double now, double realNow) {
  const TaskWait& w = e.stack.back().promise().wait;
  e.kind = w.kind == TaskWait::None ? TaskWait::Frame : w.kind;
  // Steps and frames are counted separately, so the number stored must come from the counter that
  // resumeDue will compare it with.
  e.armedAt = e.kind == TaskWait::FixedStep ? stepNo_ : frameNo_;
  if (e.kind == TaskWait::Seconds) e.deadline = now + w.amount;
  if (e.kind == TaskWait::RealSeconds) e.deadline = realNow + w.amount;
}

void Scheduler::stop(TaskId id) {
  for (auto& e : entries_)
    if (e->id == id) e->stopped = true;
  reap();
}

void Scheduler::stopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e->owner == owner) e->stopped = true;
  reap();
}

bool Scheduler::running(TaskId id) const {
  for (auto& e : entries_)
    if (e->id == id) return !e->stopped;
  return false;
}

size_t Scheduler::taskCount() const {
  return std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->stopped; });
}

// Destroying a coroutine that is still executing is undefined behaviour, hence the wait until the
// outermost resume has returned.
void Scheduler::reap() {
  if (depth_ > 0) return;  // a coroutine may be on the stack; destroy later
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
    if (!e->stopped) return false;
    for (auto h : e->stack) h.destroy();
    return true;
  });
}

void Scheduler::resumeDue(TaskWait::Kind group, std::int64_t no, double now, double realNow) {
  ++depth_;
  const size_t n = entries_.size();  // tasks started now wait for their own turn
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    // A wait armed in frame 7 is skipped while frame 7 runs and is first looked at in frame 8,
    // even for zero seconds.
    if (e.stopped || e.armedAt >= no) continue;
    bool due = false;
    if (group == TaskWait::FixedStep) {
      due = e.kind == TaskWait::FixedStep;
    } else {
      switch (e.kind) {
        case TaskWait::Frame:
          due = true;
          break;
        case TaskWait::Seconds:
          // Sixty additions of 1/60 can land just under 1.0; the tolerance keeps a one-second wait
          // from slipping a frame.
          due = now + kTimeEps >= e.deadline;
          break;
        case TaskWait::RealSeconds:
          due = realNow + kTimeEps >= e.deadline;
          break;
        case TaskWait::Until: {
          auto& f = e.stack.back().promise().wait.until;
          due = !f || f();
          break;
        }
        default:
          break;
      }
    }
    if (due) resume(e, now, realNow);
  }
  --depth_;
  reap();
}

void Scheduler::fixedStep(std::int64_t stepNo, double now, double realNow) {
  beginFixedStep(stepNo);
  resumeDue(TaskWait::FixedStep, stepNo, now, realNow);
}

void Scheduler::frame(std::int64_t frameNo, double now, double realNow) {
  beginFrame(frameNo);
  resumeDue(TaskWait::Frame, frameNo, now, realNow);
}

// ---- calls by name

void Scheduler::invoke(Component* owner, std::string_view method, double at, double interval) {
  calls_.push_back({owner, std::string(method), at, interval});
}

// Only marks the calls, since runInvokes may be walking calls_ by index at this moment.
void Scheduler::cancelInvoke(const Component* owner) {
  for (auto& c : calls_)
    if (c.owner == owner) c.cancelled = true;
}

void Scheduler::cancelInvoke(const Component* owner, std::string_view method) {
  for (auto& c : calls_)
    if (c.owner == owner && c.method == method) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component* owner, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner == owner && c.method == method;
  });
}

void Scheduler::runInvokes(double now) {
  // Due calls run in the order of their times; calls added while running wait for the next frame.
  std::vector<size_t> due;
  for (size_t i = 0; i < calls_.size(); ++i)
    if (!calls_[i].cancelled && now + kTimeEps >= calls_[i].at) due.push_back(i);
  std::stable_sort(due.begin(), due.end(),
                   [&](size_t a, size_t b) { return calls_[a].at < calls_[b].at; });
  for (size_t i : due) {
    if (calls_[i].cancelled) continue;
    // A copy, because the called method may invoke again and reallocate calls_.
    Call call = calls_[i];
    if (call.interval >= 0) {
      // The next time counts from the planned one, not from now: a call due at 1.0 every 0.5, run
      // at 1.7, is next due at 1.5 and so runs again in the following pass. The minimum keeps a
      // zero interval moving forward.
      calls_[i].at += std::max(call.interval, 1e-6);
    } else {
      calls_[i].cancelled = true;
    }
    callMethod(*call.owner, call.method, {});
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace el
