/*
 * Turns a fraction of the screen into a world point and has a Spawner place its copy there. A call
 * from content arrives at the string overload, which resolves the path to a Spawner and passes it
 * to the pointer overload, where the placing is done.
 */
#include "game/AttachmentSpawner.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"

namespace el::game {

void AttachmentSpawner::describe(Fields& f) {
  f("relativeScreenPosition", relativeScreenPosition);
  f("depth", depth);
  f("camera", camera);
}

void AttachmentSpawner::describeMethods(Methods& m) {
  m.add("Spawn", 1, [this](const Methods::Arg& a) { Spawn(std::get<std::string>(a)); });
}

void AttachmentSpawner::onCreate() {
  if (!camera) camera = Camera::main();
}

// With the default fields a 1920 by 1080 screen gives (1440, 540, 7).
Vec3 AttachmentSpawner::screenPosition() const {
  return {relativeScreenPosition.x * float(Screen::width()),
          relativeScreenPosition.y * float(Screen::height()), depth};
}

Node* AttachmentSpawner::Spawn(Spawner* spawner) {
  if (!spawner) return nullptr;
  // Asks for the main camera again, since there may have been none when onCreate ran.
  Camera* cam = camera ? camera.get() : Camera::main();
  if (!cam) {
    Log::warning("AttachmentSpawner has no camera", node());
    return nullptr;
  }
  const Vec3 p = screenPosition();
  return spawner->Spawn(screenToWorld(*cam, {p.x, p.y}, p.z));
}

void AttachmentSpawner::Spawn(const std::string& spawnerPath) {
  Node* n = findNode(spawnerPath);
  Spawner* s = n ? n->getComponent<Spawner>() : nullptr;
  // A path that finds no node and a node without a Spawner end in the same warning.
  if (!s) {
    Log::warning("No spawner at \"" + spawnerPath + "\"", node());
    return;
  }
  Spawn(s);
}

}  // namespace el::game
