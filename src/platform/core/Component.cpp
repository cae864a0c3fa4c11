/*
 * Connects a component to the current runtime: enabling, tasks, delayed calls and destruction are
 * passed on to it or its scheduler, and without a runtime nothing is scheduled. A component marked
 * for destruction starts no new task or delayed call. The last two functions work on the
 * operations table, which describeMethods() fills afresh for each call.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el {

Component::~Component() {
  // Subscriptions end first, so none of them can call into this component while the runtime is
  // told it is gone.
  endSubscriptions();
  if (auto* rt = Runtime::current()) rt->componentFreed(this);
}

bool Component::dying() const {
  return destroyPending_ || (node_ && node_->destroyPendingInTree());
}

void Component::endSubscriptions() {
  auto all = std::move(unsubscribers_);
  unsubscribers_.clear();
  for (auto& end : all) end();
}

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // The flag changes in any case; the runtime hears of it only for a node in a loaded scene.
  if (auto* rt = Runtime::current(); rt && node_ && node_->scene() && node_->scene()->isLoaded())
    rt->componentEnabled(this, e);
}

TaskId Component::startTask(Task task) {
  auto* rt = Runtime::current();
  if (dying()) return 0;  // it goes at the end of the frame, and its tasks with it
  // Only the node's activity counts, so a disabled component on an active node can still start a
  // task.
  if (!rt || !node_ || !node_->activeInHierarchy()) {
    Log::error(std::string("Task could not be started: the node is inactive (") + typeName() + ")",
               node_);
    return 0;
  }
  return rt->scheduler().start(this, std::move(task), rt->time, rt->unscaledTime);
}

void Component::stopTask(TaskId id) {
  if (auto* rt = Runtime::current()) rt->scheduler().stop(id);
}

void Component::stopAllTasks() {
  if (auto* rt = Runtime::current()) rt->scheduler().stopAll(this);
}

void Component::invoke(std::string_view method, double delay) {
  if (dying()) return;
  if (auto* rt = Runtime::current()) rt->scheduler().invoke(this, method, rt->time + delay, -1);
}

void Component::invokeRepeating(std::string_view method, double delay, double interval) {
  if (dying()) return;
  if (auto* rt = Runtime::current())
    rt->scheduler().invoke(this, method, rt->time + delay, interval);
}

void Component::cancelInvoke() {
  if (auto* rt = Runtime::current()) rt->scheduler().cancelInvoke(this);
}

void Component::cancelInvoke(std::string_view method) {
  if (auto* rt = Runtime::current()) rt->scheduler().cancelInvoke(this, method);
}

bool Component::isInvoking(std::string_view method) const {
  auto* rt = Runtime::current();
  return rt && rt->scheduler().isInvoking(this, method);
}

void Component::destroy() {
  if (destroyPending_) return;
  if (auto* rt = Runtime::current()) rt->destroyLater(this);
}

Methods methodsOf(Component& c) {
  Methods m;
  c.describeMethods(m);
  return m;
}

bool callMethod(Component& c, std::string_view method, const Methods::Arg& arg) {
  Methods m = methodsOf(c);
  // Operations may share a name with different arguments: take the one whose argument kind is
  // the one given, else the first of that name.
  const Methods::Entry* e = nullptr;
  // There is no early exit, so the last entry that fits wins; find() below takes the first.
  for (auto& entry : m.entries)
    if (entry.name == method && entry.argKind == static_cast<int>(arg.index())) e = &entry;
  if (!e) e = m.find(method);
  if (!e) {
    Log::error("Trying to call " + std::string(method) + " on " + c.typeName() +
                   ", which has no such operation",
               c.node());
    return false;
  }
  // Bound operations read the argument with std::get, which throws on the wrong kind, so a copy is
  // converted first: int 2 becomes 2.0 for a float operation, float 2.7 becomes 2 for an int one.
  // An operation without argument drops what is given, and a text one given nothing gets an empty
  // string.
  Methods::Arg a = arg;
  if (e->argKind == 0) {
    a = std::monostate{};
  } else if (static_cast<int>(a.index()) != e->argKind) {
    // Content may write 2 for 2.0 and the like; convert numbers, refuse the rest.
    if (e->argKind == 3 && std::holds_alternative<int>(a))
      a = static_cast<float>(std::get<int>(a));
    else if (e->argKind == 2 && std::holds_alternative<float>(a))
      a = static_cast<int>(std::get<float>(a));
    else if (e->argKind == 1 && std::holds_alternative<std::monostate>(a))
      a = std::string();
    else {
      Log::error("Wrong argument for " + std::string(c.typeName()) + "." + std::string(method),
                 c.node());
      return false;
    }
  }
  e->call(a);
  return true;
}

}  // namespace el
