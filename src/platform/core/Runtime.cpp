#include "platform/core/Runtime.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/BackKey.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"

namespace el {

namespace {
Runtime* g_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 10;  // a long frame must not spiral into endless steps
constexpr double kTimeEps = 1e-9;
}  // namespace

Runtime::Runtime()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      tweens_(std::make_unique<TweenEngine>()) {
  persistent_->loaded_ = true;
  g_current = this;
  setCurrentTweenEngine(tweens_.get());
}

Runtime::~Runtime() {
  shutdown();
  if (g_current == this) g_current = nullptr;
  setCurrentTweenEngine(nullptr);
}

Runtime* Runtime::current() { return g_current; }

void Runtime::shutdown() {
  tweens_->killAll();
  unloadActive();
  if (persistent_) {
    while (!persistent_->roots_.empty()) destroyNow(persistent_->roots_.back().get());
  }
}

// ---------------------------------------------------------------- the frame

void Runtime::frame(double realDelta) {
  inFrame_ = true;
  // 1. time
  ++frameCount;
  scheduler_.beginFrame(frameCount);
  unscaledDeltaTime = realDelta;
  deltaTime = realDelta * timeScale;
  unscaledTime += unscaledDeltaTime;
  time += deltaTime;

  // 2. loads that finished; their components were created and enabled as they activated
  finishLoads();

  // 3. start
  startPending();

  // 4. fixed steps
  fixedAccumulator_ += deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + kTimeEps >= fixedDeltaTime && fixedDeltaTime > 0) {
    fixedAccumulator_ -= fixedDeltaTime;
    if (++steps > kMaxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    ++fixedStepCount;
    scheduler_.beginFixedStep(fixedStepCount);
    fixedTime += fixedDeltaTime;
    runHook(Component::kNoFixedStep);
    scheduler_.fixedStep(fixedStepCount, time, unscaledTime);
  }

  // 5. platform events
  while (!events_.empty()) {
    auto ev = std::move(events_.front());
    events_.pop_front();
    ev();
  }
  startPending();  // components enabled by an event start before their first frame
  BackKey::dispatch();

  // 6. frame
  runHook(Component::kNoFrame);

  // 7. tasks and delayed calls
  scheduler_.frame(frameCount, time, unscaledTime);
  scheduler_.runInvokes(time);

  // 8. tweens
  tweens_->update(deltaTime, unscaledDeltaTime);

  // 9. end of frame
  endOfFrame();
  Input::endFrame();
  inFrame_ = false;
}

std::vector<Component*>& Runtime::beginPass(bool includeInactive) {
  if (passDepth_ == passes_.size()) passes_.emplace_back();
  std::vector<Component*>& list = passes_[passDepth_++];
  list.clear();
  for (Scene* s : {persistent_.get(), active_.get()}) {
    if (!s || !s->loaded_) continue;
    for (auto& r : s->roots_) collect(r.get(), includeInactive, 0, list);
  }
  return list;
}

void Runtime::collect(Node* n, bool includeInactive, std::uint8_t unused,
                      std::vector<Component*>& out) {
  // Called on roots and on children of collected nodes: active in the tree when active itself.
  if (!includeInactive && !n->activeSelf_) return;
  for (auto& c : n->components_)
    if (!c->destroyPending_ && !(c->unusedHooks_ & unused)) out.push_back(c.get());
  for (auto& ch : n->children_) collect(ch.get(), includeInactive, unused, out);
}

void Runtime::runHook(std::uint8_t unused) {
  HookList& h = unused == Component::kNoFrame ? frameList_ : fixedStepList_;
  // The same walk over trees of the same shape finds the same components in the same order, so
  // the list is taken again only after a change.
  if (h.version != Node::treeVersion()) {
    h.list.clear();
    for (Scene* s : {persistent_.get(), active_.get()}) {
      if (!s || !s->loaded_) continue;
      for (auto& r : s->roots_) collect(r.get(), false, unused, h.list);
    }
    h.version = Node::treeVersion();
  }
  h.running = true;
  struct End {
    bool& running;
    ~End() { running = false; }
  } end{h.running};
  for (size_t i = 0; i < h.list.size(); ++i) {
    Component* c = h.list[i];
    // While no tree changed since the list was taken, each of its nodes is still active in its
    // tree and none of its components is freed or going: only enabled and started remain to ask.
    if (h.version == Node::treeVersion()) {
      if (!c->enabled_ || !c->started_) continue;
    } else if (!c || c->destroyPending_ || !c->started_ || !c->isActiveAndEnabled()) {
      continue;
    }
    if (unused == Component::kNoFrame)
      c->onFrame();
    else
      c->onFixedStep();
  }
}

void Runtime::componentFreed(Component* c) {
  Node::treeChanged();
  auto forget = [c](std::vector<Component*>& list) {
    for (Component*& p : list)
      if (p == c) p = nullptr;
  };
  for (size_t d = 0; d < passDepth_; ++d) forget(passes_[d]);
  if (fixedStepList_.running) forget(fixedStepList_.list);
  if (frameList_.running) forget(frameList_.list);
}

void Runtime::startPending() {
  // onStart may enable more components; they start in the same pass.
  for (size_t i = 0; i < toStart_.size(); ++i) {
    Component* c = toStart_[i].get();
    if (!c || c->started_ || c->dying() || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->onStart();
  }
  std::erase_if(toStart_, [](const Ref<Component>& r) {
    Component* c = r.get();
    return !c || c->started_ || c->dying() || !c->isActiveAndEnabled();
  });
}

// ---------------------------------------------------------------- lifecycle

void Runtime::callCreate(Component* c) {
  if (c->created_) return;
  c->created_ = true;
  c->onCreate();
}

void Runtime::callEnable(Component* c) {
  if (c->enabledCalled_ || !c->enabled_ || c->dying()) return;
  c->enabledCalled_ = true;
  c->onEnable();
  if (!c->started_) toStart_.emplace_back(c);
}

void Runtime::callDisable(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->onDisable();
}

void Runtime::componentAdded(Component* c) {
  if (!c->node_->activeInHierarchy()) return;
  callCreate(c);
  callEnable(c);
}

void Runtime::createAndEnable(Node* n) {
  if (!n->activeInHierarchy()) return;
  n->created_ = true;
  // A hook may add components or children: iterate by index over a growing list.
  for (size_t i = 0; i < n->components_.size(); ++i) {
    Ref<Component> c(n->components_[i].get());
    if (!c) continue;
    callCreate(c.get());
    if (c && n->activeInHierarchy()) callEnable(c.get());
  }
  for (size_t i = 0; i < n->children_.size(); ++i) createAndEnable(n->children_[i].get());
}

void Runtime::nodeActivated(Node* n) { createAndEnable(n); }

void Runtime::nodeDeactivated(Node* n) {
  for (size_t i = 0; i < n->components_.size(); ++i) {
    Component* c = n->components_[i].get();
    callDisable(c);
    scheduler_.stopAll(c);  // tasks of a deactivated node stop
  }
  for (size_t i = 0; i < n->children_.size(); ++i) {
    Node* ch = n->children_[i].get();
    if (ch->activeSelf_) nodeDeactivated(ch);
  }
}

void Runtime::componentEnabled(Component* c, bool enabled) {
  if (!c->node_->activeInHierarchy()) return;
  if (enabled) {
    callCreate(c);
    callEnable(c);
  } else {
    callDisable(c);
  }
}

void Runtime::destroyLater(Node* n) {
  n->destroyPending_ = true;
  Node::treeChanged();
  nodesToDestroy_.emplace_back(n);
}

void Runtime::destroyLater(Component* c) {
  c->destroyPending_ = true;
  Node::treeChanged();
  componentsToDestroy_.emplace_back(c);
}

void Runtime::destroyComponentNow(Component* c) {
  c->destroyPending_ = true;
  Node::treeChanged();
  callDisable(c);
  if (c->created_) c->onDestroy();
  c->endSubscriptions();
  scheduler_.stopAll(c);
  scheduler_.cancelInvoke(c);
}

void Runtime::destroyNow(Node* n) {
  // Children first, then this node's components, then the node leaves its parent.
  while (!n->children_.empty()) destroyNow(n->children_.back().get());
  for (size_t i = n->components_.size(); i-- > 0;) destroyComponentNow(n->components_[i].get());
  if (n->parent_) {
    auto& list = n->parent_->children_;
    std::erase_if(list, [&](auto& p) { return p.get() == n; });
  } else if (Scene* s = n->scene_) {
    std::erase_if(s->roots_, [&](auto& p) { return p.get() == n; });
  }
  Node::treeChanged();
}

void Runtime::endOfFrame() {
  auto comps = std::move(componentsToDestroy_);
  componentsToDestroy_.clear();
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;
    destroyComponentNow(c);
    auto& list = c->node_->components_;
    std::erase_if(list, [&](auto& p) { return p.get() == c; });
    Node::treeChanged();
  }
  auto nodes = std::move(nodesToDestroy_);
  nodesToDestroy_.clear();
  for (auto& r : nodes)
    if (Node* n = r.get()) destroyNow(n);
}

// ---------------------------------------------------------------- scenes

void Runtime::unloadActive() {
  if (!active_) return;
  while (!active_->roots_.empty()) destroyNow(active_->roots_.back().get());
  active_.reset();
  Node::treeChanged();
}

bool Runtime::loadNow(const std::string& name, LoadMode mode) {
  auto& list = source_.buildList;
  auto it = std::find(list.begin(), list.end(), name);
  if (it == list.end() || !source_.build) {
    Log::error("Scene \"" + name + "\" cannot be loaded: it is not in this build");
    return false;
  }
  auto scene = std::make_unique<Scene>(name, static_cast<int>(it - list.begin()));
  if (!source_.build(name, *scene)) {
    Log::error("Scene \"" + name + "\" was not loaded; the current scene stays");
    return false;
  }
  if (mode == LoadMode::Additive && active_) {
    // Additive loads join the active scene's roots.
    std::vector<Node*> added;
    for (auto& r : scene->roots_) added.push_back(r.get());
    while (!scene->roots_.empty())
      active_->adoptRoot(scene->releaseRoot(scene->roots_.front().get()));
    for (Node* n : added) createAndEnable(n);
    sceneLoaded.raise(*active_, mode);
    return true;
  }
  unloadActive();
  active_ = std::move(scene);
  active_->loaded_ = true;
  Node::treeChanged();
  // A root may move itself to the persistent scene while it wakes up: walk a copy of the list.
  std::vector<Ref<Node>> roots;
  for (auto& r : active_->roots_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r) createAndEnable(r.get());
  if (active_) activeSceneChanged.raise(nullptr, *active_);
  if (active_) sceneLoaded.raise(*active_, LoadMode::Single);
  return true;
}

std::shared_ptr<SceneLoad> Runtime::loadAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoad>();
  op->name = name;
  if (std::find(source_.buildList.begin(), source_.buildList.end(), name) ==
      source_.buildList.end()) {
    Log::error("Scene \"" + name + "\" cannot be loaded: it is not in this build");
    op->isDone = op->failed = true;
    return op;
  }
  Log::info("Loading scene \"" + name + "\"");
  pendingLoads_.push_back(op);
  return op;
}

void Runtime::finishLoads() {
  // A background load completes at the start of the frame after it was asked for.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& op : loads) {
    op->progress = 0.9f;
    bool ok = loadNow(op->name);
    op->isDone = true;
    op->failed = !ok;
    op->progress = 1;
  }
}

// ---------------------------------------------------------------- app events

void Runtime::setScreenSize(int w, int h) {
  if (w == screenWidth && h == screenHeight) return;
  screenWidth = w;
  screenHeight = h;
  screenResized.raise(w, h);
}

void Runtime::pause(bool paused) {
  forEachComponent([&](Component& c) { c.onPause(paused); });
}

void Runtime::focus(bool focused) {
  forEachComponent([&](Component& c) { c.onFocus(focused); });
}

void Runtime::quit() {
  forEachComponent([](Component& c) { c.onQuit(); });
  quitRequested_ = true;
}

// ---------------------------------------------------------------- Screen, Time

namespace {
Runtime& rt() { return *Runtime::current(); }
}  // namespace

// Without a running app (content tools) the headless default size stands.
int Screen::width() { return Runtime::current() ? rt().screenWidth : 1920; }
int Screen::height() { return Runtime::current() ? rt().screenHeight : 1080; }

double Time::deltaTime() { return rt().deltaTime; }
double Time::unscaledDeltaTime() { return rt().unscaledDeltaTime; }
double Time::time() { return rt().time; }
double Time::unscaledTime() { return rt().unscaledTime; }
double Time::fixedDeltaTime() { return rt().fixedDeltaTime; }
void Time::setFixedDeltaTime(double s) { rt().fixedDeltaTime = s; }
double Time::timeScale() { return rt().timeScale; }
void Time::setTimeScale(double s) { rt().timeScale = std::max(0.0, s); }
std::int64_t Time::frameCount() { return rt().frameCount; }
int Time::targetFrameRate() { return rt().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { rt().targetFrameRate = fps; }

}  // namespace el
