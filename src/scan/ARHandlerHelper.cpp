/*
 * Copies one flag onto all parts of an ARHandler, taken from its own node when none is set.
 * OnFound reads the flag on selection, so a button already shown does not change.
 */
#include "scan/ARHandlerHelper.h"

#include "platform/core/Log.h"
#include "scan/ARHandler.h"

namespace el {

void ARHandlerHelper::describe(Fields& f) {
  f("handler", handler);
  f("isAllExploded", isAllExploded);
}

void ARHandlerHelper::describeMethods(Methods& m) {
  m("SetExploded", this, &ARHandlerHelper::SetExploded);
}

void ARHandlerHelper::SetExploded() {
  if (!handler) handler = node()->getComponent<ARHandler>();
  if (!handler) {
    Log::warning("ARHandlerHelper: no ARHandler on this node", node());
    return;
  }
  for (auto& p : handler->engineParts) p.hasExplodedView = isAllExploded;
}

}  // namespace el
