#pragma once
// Anything drawn in 3D: the base of mesh renderers. Behaviours switch renderers on and off
// without touching their nodes' active flags; drawing is the backend's business.

#include "platform/core/Component.h"

namespace el {

class Renderer : public Component {
 public:
  static constexpr const char* kTypeName = "Renderer";  // any renderer
};

}  // namespace el
