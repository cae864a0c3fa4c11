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

  void forEachComponent(const std::function<void(Component&)>& fn, bool includeInactive = false);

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

  SceneSource source_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::shared_ptr<SceneLoad>> pendingLoads_;
  std::vector<Ref<Component>> toStart_;
  std::vector<Ref<Node>> nodesToDestroy_;
  std::vector<Ref<Component>> componentsToDestroy_;
  std::deque<std::function<void()>> events_;
  Scheduler scheduler_;
  std::unique_ptr<TweenEngine> tweens_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  bool inFrame_ = false;
};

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
