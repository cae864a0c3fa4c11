#pragma once
// Marks the shell's root node (canvas, background panel, logo, the shell itself) to outlive
// every scene. The first one wins; a duplicate brought in by reloading "Home" removes itself.

#include "platform/core/Component.h"

namespace el {

class PersistentObject final : public Component {
  EL_TYPE(PersistentObject)

 public:
  static Ref<Node> Instance;

  void onCreate() override;
  void onDestroy() override;
};

}  // namespace el
