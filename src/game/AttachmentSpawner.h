#pragma once
// Brings a part into view: the spawn buttons call Spawn with the spawner of one part, which
// copies its template at `relativeScreenPosition` of the screen, `depth` in front of the camera.

#include <string>

#include "platform/core/Component.h"
#include "platform/input/TouchSelection.h"
#include "platform/render/Camera.h"

namespace el::game {

class AttachmentSpawner final : public Component {
  EL_TYPE(AttachmentSpawner)

 public:
  Vec2 relativeScreenPosition{0.75f, 0.5f};
  float depth = 7;
  Ref<Camera> camera;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onCreate() override;

  // Pixels from the lower-left corner, and the depth.
  Vec3 screenPosition() const;
  Node* Spawn(Spawner* spawner);
  // A button names the spawner by its node's path, as references in content do.
  void Spawn(const std::string& spawnerPath);
};

}  // namespace el::game
