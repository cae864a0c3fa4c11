#pragma once
// A scene: a named tree of nodes. Scenes are built from content by a SceneSource and switched by
// the SceneManager; nodes marked to survive scene loads move to the persistent scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Node.h"

namespace el {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // The language the scene's captions are shown in (0 English, 1 Malay), or -1 to follow the
  // learner's stored choice. A Malay overlay scene sets it.
  int language() const { return language_; }
  void setLanguage(int language) { language_ = language; }

  Node* createRoot(std::string name);
  void adoptRoot(std::unique_ptr<Node> node);
  std::unique_ptr<Node> releaseRoot(Node* node);
  const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
  // A node by its path of names from a root ("Canvas/Menu/Scan").
  Node* find(std::string_view path) const;

  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
      auto v = r->getComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

 private:
  friend class Runtime;
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  int language_ = -1;
  std::vector<std::unique_ptr<Node>> roots_;
};

enum class LoadMode { Single, Additive };

// Builds the nodes of a named scene from content. False (with the error already logged) when the
// scene cannot be built.
struct SceneSource {
  std::vector<std::string> buildList;  // scene names by build index
  std::function<bool(const std::string& name, Scene& into)> build;
};

// A scene load in progress.
struct SceneLoad {
  std::string name;
  bool isDone = false;
  bool failed = false;
  float progress = 0;
};

class SceneManager {
 public:
  static Scene* activeScene();
  static std::string activeSceneName();
  static bool exists(std::string_view name);
  static int buildIndexOf(std::string_view name);
  static const std::vector<std::string>& buildList();
  // Loads now: the new scene is active when the call returns.
  static bool loadScene(std::string_view name);
  static bool loadScene(int buildIndex);
  // Loads in the background: the scene becomes active at the start of a later frame.
  static std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
  static std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
  // Moves a root node to the persistent scene, which outlives every load.
  static void dontDestroyOnLoad(Node* node);
  static Scene* persistentScene();

  static Event<Scene&, LoadMode>& sceneLoaded();
  static Event<Scene*, Scene&>& activeSceneChanged();
};

// Finds a node by path in the active scene first, then among the persistent nodes.
Node* findNode(std::string_view path);

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false);

}  // namespace el
