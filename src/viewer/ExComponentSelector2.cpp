/*
 * Forwards a button's ShowPart call to the first ExViewer2 found at creation, passing
 * componentIndex. The viewer ignores the request while it is animating or rotating; without a
 * viewer it is only logged.
 */
#include "viewer/ExComponentSelector2.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "viewer/ExViewer2.h"

namespace el {

void ExComponentSelector2::describe(Fields& f) {
  f("manager", manager);
  f("componentIndex", componentIndex);
}

void ExComponentSelector2::describeMethods(Methods& m) {
  m("ShowPart", this, &ExComponentSelector2::ShowPart);
}

void ExComponentSelector2::onCreate() {
  auto viewers = findObjectsOfType<ExViewer2>();
  manager = viewers.empty() ? nullptr : viewers.front();
}

void ExComponentSelector2::ShowPart() {
  if (!manager) {
    Log::info("Manager is null!");
    return;
  }
  manager->ShowComponent(componentIndex);
}

}  // namespace el
