/*
 * Describes the inherited fields through the base version, then adds the part's own.
 */
#include "content/ExplodedPart.h"

namespace el::content {

void ExplodedPart::describe(Fields& f) {
  ExplodedComponent::describe(f);
  f("subcomponents", subcomponents);
  f("explodedFOV", explodedFOV);
}

}  // namespace el::content
