/*
 * Claims Instance for the first node and clears it only when that node is destroyed, so a
 * duplicate's removal leaves it set.
 */
#include "shell/PersistentObject.h"

#include "platform/core/Scene.h"

namespace el {

Ref<Node> PersistentObject::Instance;

void PersistentObject::onCreate() {
  if (!Instance) {
    Instance = node();
  } else if (Instance.get() != node()) {
    node()->destroy();
  }
  SceneManager::dontDestroyOnLoad(node());
}

void PersistentObject::onDestroy() {
  if (Instance.get() == node()) Instance.reset();
}

}  // namespace el
