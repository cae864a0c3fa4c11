#pragma once
// A behaviour on a node. The runtime alone calls the lifecycle hooks, in this order over a
// component's life: onCreate (once, when its node is first active in the tree), onEnable,
// onStart (once, before its first frame), then every frame onFixedStep / onFrame, and
// onDisable / onDestroy at the end. onPause, onFocus and onQuit come from the app.

#include <coroutine>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Node.h"
#include "platform/core/Task.h"

namespace el {

class Methods;

// Gives a class its content name: EL_TYPE(Anchor).
#define EL_TYPE(T)                             \
 public:                                       \
  static constexpr const char* kTypeName = #T; \
  const char* typeName() const override { return kTypeName; }

class Component : public Object {
 public:
  static constexpr const char* kTypeName = "Component";  // any behaviour
  ~Component() override;

  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Enabled and on a node that is active in the tree.
  bool isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

  // Fields set in content, listed once (see Fields.h).
  virtual void describe(Fields&) {}
  // Operations callable by name: button bindings in content, delayed calls.
  virtual void describeMethods(Methods&) {}

  // Called when it joins a node and again once a scene file has set its fields (before any
  // lifecycle hook); for components that keep data in step with their node. Must be idempotent.
  virtual void onLoaded() {}

  // ---- lifecycle hooks
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  // A behaviour overrides the hooks it needs and never calls these ones: once the runtime sees
  // that a component has no onFrame or onFixedStep of its own, it stops calling it.
  virtual void onFrame() { markUnused(kNoFrame); }
  virtual void onFixedStep() { markUnused(kNoFixedStep); }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onPause(bool /*paused*/) {}
  virtual void onFocus(bool /*focused*/) {}
  virtual void onQuit() {}
  // A UI rect of this node (or of a parent, for stretched children) changed its dimensions.
  virtual void onRectDimensionsChanged() {}

  // ---- stepped tasks (coroutines); they stop with the component or its node's deactivation
  TaskId startTask(Task task);
  void stopTask(TaskId id);
  void stopAllTasks();

  // ---- calls by name after a delay, optionally repeating
  void invoke(std::string_view method, double delay);
  void invokeRepeating(std::string_view method, double delay, double interval);
  void cancelInvoke();                         // every pending call of this component
  void cancelInvoke(std::string_view method);  // pending calls of one operation
  bool isInvoking(std::string_view method) const;

  // ---- events: a subscription made here ends when this component is destroyed
  template <class... A, class F>
  void subscribe(Event<A...>& event, F&& fn);

  // Destroys this component (not its node) at the end of the frame.
  void destroy();
  bool destroyPending() const { return destroyPending_; }
  // This component or its node (or a node above it) is marked for destruction. Such a component
  // is not enabled or started, and it starts no task, delayed call or subscription: a duplicate
  // that removes itself as it wakes leaves nothing behind.
  bool dying() const;

  bool created() const { return created_; }
  bool started() const { return started_; }

 private:
  friend class Node;
  friend class Scene;
  friend class Runtime;
  void endSubscriptions();
  enum : std::uint8_t { kNoFrame = 1, kNoFixedStep = 2 };
  void markUnused(std::uint8_t hook) {
    unusedHooks_ |= hook;
    Node::treeChanged();  // the runtime's lists of these hooks leave it out from now on
  }
  Node* node_ = nullptr;
  std::vector<std::function<void()>> unsubscribers_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran and onDisable has not
  bool destroyPending_ = false;
  std::uint8_t unusedHooks_ = 0;  // kNoFrame, kNoFixedStep: the base hook ran
};

// Table of operations a component offers by name. Arguments come from content as text, number
// or flag; the bound operation decides which one it takes.
class Methods {
 public:
  using Arg = std::variant<std::monostate, std::string, int, float, bool>;
  struct Entry {
    std::string name;
    int argKind;  // index into Arg: 0 none, 1 text, 2 int, 3 float, 4 bool
    std::function<void(const Arg&)> call;
  };
  template <class C>
  void operator()(const char* name, C* self, void (C::*fn)()) {
    add(name, 0, [self, fn](const Arg&) { (self->*fn)(); });
  }
  template <class C>
  void operator()(const char* name, C* self, void (C::*fn)(std::string)) {
    add(name, 1, [self, fn](const Arg& a) { (self->*fn)(std::get<std::string>(a)); });
  }
  template <class C>
  void operator()(const char* name, C* self, void (C::*fn)(const std::string&)) {
    add(name, 1, [self, fn](const Arg& a) { (self->*fn)(std::get<std::string>(a)); });
  }
  template <class C>
  void operator()(const char* name, C* self, void (C::*fn)(int)) {
    add(name, 2, [self, fn](const Arg& a) { (self->*fn)(std::get<int>(a)); });
  }
  template <class C>
  void operator()(const char* name, C* self, void (C::*fn)(float)) {
    add(name, 3, [self, fn](const Arg& a) { (self->*fn)(std::get<float>(a)); });
  }
  template <class C>
  void operator()(const char* name, C* self, void (C::*fn)(bool)) {
    add(name, 4, [self, fn](const Arg& a) { (self->*fn)(std::get<bool>(a)); });
  }
  void add(std::string name, int argKind, std::function<void(const Arg&)> call) {
    entries.push_back({std::move(name), argKind, std::move(call)});
  }
  const Entry* find(std::string_view name) const {
    for (auto& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }
  std::vector<Entry> entries;
};

// Looks up and runs `method` on `c`; false when the component has no such operation or the
// argument does not fit it.
bool callMethod(Component& c, std::string_view method, const Methods::Arg& arg);
// Lists the operations of a component.
Methods methodsOf(Component& c);

template <class... A, class F>
void Component::subscribe(Event<A...>& event, F&& fn) {
  if (dying()) return;
  auto id = event.subscribe(std::forward<F>(fn));
  unsubscribers_.push_back([&event, id, alive = event.lifetime()] {
    if (!alive.expired()) event.unsubscribe(id);
  });
}

// ---- templates of Node that need Component

template <class T, class... A>
T* Node::addComponent(A&&... args) {
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  addComponent(std::unique_ptr<Component>(std::move(c)));
  return raw;
}

template <class T>
T* Node::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
  return nullptr;
}

template <class T>
void Node::collect(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
  for (auto& ch : children_) ch->collect(out, includeInactive);
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collect(out, includeInactive);
  return out;
}

template <class T>
T* Node::getComponentInChildren(bool includeInactive) const {
  auto all = getComponentsInChildren<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

// ---- reference types (Fields.h)

}  // namespace el
