#pragma once
// A part shown in the exploded viewer, with the pieces it comes apart into.

#include <vector>

#include "content/ExplodedComponent.h"

namespace el::content {

struct ExplodedPart : ExplodedComponent {
  std::vector<ExplodedComponent> subcomponents;
  float explodedFOV = 110;  // camera field of view while exploded, degrees

  void describe(Fields& f);
};

}  // namespace el::content
