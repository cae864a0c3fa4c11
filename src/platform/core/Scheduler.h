#pragma once
// Runs stepped tasks and calls by name after a delay. Owned by the runtime; components reach it
// through Component::startTask / invoke.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Task.h"

namespace el {

class Component;

class Scheduler {
 public:
  ~Scheduler();

  TaskId start(Component* owner, Task task, double now, double realNow);
  void stop(TaskId id);
  void stopAll(const Component* owner);
  bool running(TaskId id) const;
  size_t taskCount() const;

  // The frame (or fixed step) that has begun: a wait armed from here on, at any step, ends in
  // the next one. The runtime calls them as the numbers advance, before any hook runs.
  void beginFrame(std::int64_t frameNo) { frameNo_ = frameNo; }
  void beginFixedStep(std::int64_t stepNo) { stepNo_ = stepNo; }
  // Resumes the tasks waiting for a fixed step.
  void fixedStep(std::int64_t stepNo, double now, double realNow);
  // Resumes the tasks waiting for a frame, for seconds or for a condition.
  void frame(std::int64_t frameNo, double now, double realNow);

  void invoke(Component* owner, std::string_view method, double at, double interval);
  void cancelInvoke(const Component* owner);
  void cancelInvoke(const Component* owner, std::string_view method);
  bool isInvoking(const Component* owner, std::string_view method) const;
  // Runs the calls that are due at scaled time `now`.
  void runInvokes(double now);

 private:
  struct Entry {
    TaskId id;
    Component* owner;
    std::vector<Task::Handle> stack;  // awaited sub-tasks on top
    TaskWait::Kind kind = TaskWait::None;
    double deadline = 0;
    std::int64_t armedAt = 0;  // the frame or fixed step the wait began in
    bool stopped = false;
  };
  struct Call {
    Component* owner;
    std::string method;
    double at;
    double interval;  // < 0: once
    bool cancelled = false;
  };
  void resume(Entry& e, double now, double realNow);
  void arm(Entry& e, double now, double realNow);
  void resumeDue(TaskWait::Kind group, std::int64_t no, double now, double realNow);
  void reap();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::int64_t frameNo_ = 0, stepNo_ = 0;
  std::vector<Call> calls_;
  TaskId next_ = 0;
  int depth_ = 0;
};

}  // namespace el
