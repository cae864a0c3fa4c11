/*
 * Keeps a scene's root nodes and answers the static scene calls. A scene owns its roots through
 * unique_ptr, so a root changes scene by being released from one and adopted by the other, and
 * both steps report the change through Node::treeChanged. The SceneManager functions hold no state
 * of their own: they forward to the current Runtime, which must exist before they are called.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el {

// ---------------------------------------------------------------- Scene

Scene::~Scene() = default;

// The raw pointer is taken before ownership moves into roots_. In a scene that is already loaded
// the runtime is told of the node at once.
Node* Scene::createRoot(std::string name) {
  auto n = std::make_unique<Node>(std::move(name));
  Node* raw = n.get();
  adoptRoot(std::move(n));
  if (loaded_ && Runtime::current()) Runtime::current()->nodeActivated(raw);
  return raw;
}

// Takes ownership of a non-null node and appends it, so roots keep the order of adoption.
void Scene::adoptRoot(std::unique_ptr<Node> node) {
  node->parent_ = nullptr;
  node->scene_ = this;
  roots_.push_back(std::move(node));
  Node::treeChanged();
}

// Hands ownership to the caller, who destroys the subtree by dropping the result. Gives null, and
// changes nothing, when the node is not a root here.
std::unique_ptr<Node> Scene::releaseRoot(Node* node) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == node) {
      auto p = std::move(*it);
      roots_.erase(it);
      Node::treeChanged();
      p->scene_ = nullptr;
      return p;
    }
  }
  return nullptr;
}

// "Canvas/Menu/Scan" splits into the root name "Canvas" and the rest "Menu/Scan", which that root
// resolves. Roots may share a name: when the rest is not found under one, the search goes on to
// the next.
Node* Scene::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != head) continue;
    if (slash == std::string_view::npos) return r.get();
    if (Node* n = r->find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

// ---------------------------------------------------------------- SceneManager

namespace {
Runtime& rt() { return *Runtime::current(); }
}  // namespace

Scene* SceneManager::activeScene() { return rt().activeScene(); }
std::string SceneManager::activeSceneName() {
  Scene* s = rt().activeScene();
  return s ? s->name() : std::string();
}
const std::vector<std::string>& SceneManager::buildList() { return rt().sceneSource().buildList; }
bool SceneManager::exists(std::string_view name) { return buildIndexOf(name) >= 0; }
int SceneManager::buildIndexOf(std::string_view name) {
  auto& l = buildList();
  auto it = std::find(l.begin(), l.end(), name);
  return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}
// During a frame, true means only that the request did not fail at once; the old scene is still
// active on return.
bool SceneManager::loadScene(std::string_view name) {
  // Asked during a frame, the load completes at the start of the next one, so no behaviour of
  // the old scene is destroyed under the feet of the frame that is running.
  if (rt().inFrame()) return !rt().loadAsync(std::string(name))->failed;
  return rt().loadNow(std::string(name));
}
bool SceneManager::loadScene(int index) {
  auto& l = buildList();
  if (index < 0 || index >= static_cast<int>(l.size())) {
    Log::error("Scene with build index " + std::to_string(index) +
               " cannot be loaded: out of range");
    return false;
  }
  return loadScene(l[index]);
}
std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(std::string_view name) {
  return rt().loadAsync(std::string(name));
}
std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int index) {
  auto& l = buildList();
  if (index < 0 || index >= static_cast<int>(l.size())) {
    Log::error("Scene with build index " + std::to_string(index) +
               " cannot be loaded: out of range");
    auto op = std::make_shared<SceneLoad>();
    // A finished, failed operation instead of null lets callers poll the result without a special
    // case.
    op->isDone = op->failed = true;
    return op;
  }
  return loadSceneAsync(l[index]);
}
void SceneManager::dontDestroyOnLoad(Node* node) {
  if (!node) return;
  while (node->parent()) node = node->parent();  // only roots can persist
  Scene* from = node->scene();
  Scene* to = rt().persistentScene();
  // A root that is already persistent stays where it is, which makes repeated calls harmless.
  if (!from || from == to) return;
  to->adoptRoot(from->releaseRoot(node));
}
Scene* SceneManager::persistentScene() { return rt().persistentScene(); }
Event<Scene&, LoadMode>& SceneManager::sceneLoaded() { return rt().sceneLoaded; }
Event<Scene*, Scene&>& SceneManager::activeSceneChanged() { return rt().activeSceneChanged; }

// Unlike the SceneManager calls, this may be used without a runtime and then finds nothing.
Node* findNode(std::string_view path) {
  auto* r = Runtime::current();
  if (!r) return nullptr;
  if (Scene* s = r->activeScene())
    if (Node* n = s->find(path)) return n;
  return r->persistentScene()->find(path);
}

}  // namespace el
