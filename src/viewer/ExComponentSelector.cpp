/*
 * Passes a sidebar entry's tap to the viewer as a component index, and shows or hides the entry's
 * mark when the viewer reports its selection. Without a viewer, a tap is just logged.
 */
#include "viewer/ExComponentSelector.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Label.h"
#include "viewer/ExViewer.h"

namespace el {

void ExComponentSelector::describe(Fields& f) {
  f("manager", manager);
  f("componentIndex", componentIndex);
  f("label", label);
  f("selectedMark", selectedMark);
}

void ExComponentSelector::describeMethods(Methods& m) {
  m("ShowPart", this, &ExComponentSelector::ShowPart);
}

void ExComponentSelector::onCreate() {
  auto viewers = findObjectsOfType<ExViewer>();
  manager = viewers.empty() ? nullptr : viewers.front();
  if (!manager) Log::info("Manager is null!");
}

void ExComponentSelector::ShowPart() {
  if (!manager) {
    Log::info("Manager is null!");
    return;
  }
  manager->ShowComponent(componentIndex);
}

void ExComponentSelector::MarkSelection(int selected, int count) {
  if (!selectedMark) return;
  // Out-of-range indices count as equal: with count 3, selected -1 also marks an entry whose index
  // is 5.
  auto whole = [count](int i) { return i < 0 || i >= count; };
  selectedMark->setActive(selected == componentIndex || (whole(selected) && whole(componentIndex)));
}

}  // namespace el
