/*
 * Describes the stored fields of an exploded-viewer piece, which ExplodedPart extends with its
 * own.
 */
#include "content/ExplodedComponent.h"

namespace el::content {

void ExplodedComponent::describe(Fields& f) {
  f("name", name);
  f("mesh", mesh);
  f("origin", origin);
  f("destination", destination);
  f("language", language);
  f("detail", detail);
}

}  // namespace el::content
