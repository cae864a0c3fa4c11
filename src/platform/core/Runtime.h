#pragma once
// The runtime: owns the scenes, the scheduler, the tween engine and the clock, and runs frames.
//
// One frame, in this order:
//   1. advance time (frame time scaled by the time scale; real time kept apart);
//   2. finished background loads become active; onCreate/onEnable of new components; the
//      scene-loaded and active-scene-changed events;
//   3. onStart of components that have not started;
//   4. zero or more fixed steps (onFixedStep, then tasks waiting for a fixed step);
//   5. platform events: input, tracker callbacks, clicks, drags;
//   6. onFrame of every enabled component on an active node;
//   7. tasks waiting for the next frame or for seconds; delayed calls that are due;
//   8. tweens (scaled on scaled time, real-time on real time) and their callbacks;
//   9. end of frame: pending destroys; render (by the backend).

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"

namespace el {

class TweenEngine;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;

  static Runtime* current();

  void setSceneSource(SceneSource src) { source_ = std::move(src); }
  const SceneSource& sceneSource() const { return source_; }

  // Runs one frame of `realDelta` seconds (the backend's clock or the simulated one).
  void frame(double realDelta);
  // Platform events of step 5: the backends and the scenario runner queue them here.
  void post(std::function<void()> event) { events_.push_back(std::move(event)); }
  // The app lost or regained focus, was paused or resumed, or quits.
  void pause(bool paused);
  void focus(bool focused);
  void quit();
  bool quitRequested() const { return quitRequested_; }
  bool inFrame() const { return inFrame_; }
  void requestQuit() { quitRequested_ = true; }
  // Ends the app's life: destroys every scene (onDisable/onDestroy run).
  void shutdown();

  Scheduler& scheduler() { return scheduler_; }
  TweenEngine& tweens() { return *tweens_; }

  // ---- time
  double deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0;
  double fixedDeltaTime = 0.02, timeScale = 1, fixedTime = 0;
  std::int64_t frameCount = 0, fixedStepCount = 0;
  int targetFrameRate = -1;

  // ---- screen (pixels); the backend sets it and raises screenResized
  int screenWidth = 1920, screenHeight = 1080;
  void setScreenSize(int w, int h);
  Event<int, int> screenResized;

  // ---- scenes
  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }
  bool loadNow(const std::string& name, LoadMode mode = LoadMode::Single);
  std::shared_ptr<SceneLoad> loadAsync(const std::string& name);
  Event<Scene&, LoadMode> sceneLoaded;
  Event<Scene*, Scene&> activeSceneChanged;

  // ---- component lifecycle, called by Node and Component
  void componentAdded(Component* c);
  void nodeActivated(Node* n);    // became active in the tree
  void nodeDeactivated(Node* n);  // became inactive in the tree
  void componentEnabled(Component* c, bool enabled);
  void destroyLater(Node* n);
  void destroyLater(Component* c);
  void destroyNow(Node* n);  // without waiting for the frame's end (scene unload)

  // Calls `fn` on every component of the loaded scenes (persistent scene first, each tree
  // depth-first) that is enabled on an active node, or on every one with includeInactive. The
  // list is taken when the pass begins: a component added during it waits for the next pass; one
  // disabled, marked for destruction or destroyed during it is skipped.
  template <class F>
  void forEachComponent(F&& fn, bool includeInactive = false);
  // A component is being freed: the passes under way forget it.
  void componentFreed(Component* c);

 private:
  void createAndEnable(Node* n);  // onCreate then onEnable for a node tree that is now active
  void callCreate(Component* c);
  void callEnable(Component* c);
  void callDisable(Component* c);
  void destroyComponentNow(Component* c);
  void startPending();
  void finishLoads();
  void endOfFrame();
  void unloadActive();
  std::vector<Component*>& beginPass(bool includeInactive);
  void collect(Node* n, bool includeInactive, std::uint8_t unused, std::vector<Component*>& out);
  // onFixedStep (unused = kNoFixedStep) or onFrame (kNoFrame) of the started components.
  void runHook(std::uint8_t unused);

  SceneSource source_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::shared_ptr<SceneLoad>> pendingLoads_;
  std::vector<Ref<Component>> toStart_;
  std::vector<Ref<Node>> nodesToDestroy_;
  std::vector<Ref<Component>> componentsToDestroy_;
  std::deque<std::function<void()>> events_;
  // The lists of the passes of forEachComponent under way (a hook may start another pass); kept
  // with their capacity so that a frame allocates nothing.
  std::vector<std::vector<Component*>> passes_;
  size_t passDepth_ = 0;
  // The components that have an onFixedStep / onFrame, kept while no tree changes shape.
  struct HookList {
    std::vector<Component*> list;
    std::uint64_t version = ~std::uint64_t{0};
    bool running = false;
  };
  HookList fixedStepList_, frameList_;
  Scheduler scheduler_;
  std::unique_ptr<TweenEngine> tweens_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  bool inFrame_ = false;
};

template <class F>
void Runtime::forEachComponent(F&& fn, bool includeInactive) {
  std::vector<Component*>& list = beginPass(includeInactive);
  struct End {
    size_t& depth;
    ~End() { --depth; }
  } end{passDepth_};
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || c->destroyPending()) continue;
    if (!includeInactive && !c->isActiveAndEnabled()) continue;
    fn(*c);
  }
}

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  auto* rt = Runtime::current();
  if (!rt) return out;
  for (Scene* s : {rt->activeScene(), rt->persistentScene()}) {
    if (!s) continue;
    auto v = s->findComponents<T>(includeInactive);
    out.insert(out.end(), v.begin(), v.end());
  }
  return out;
}

}  // namespace el
