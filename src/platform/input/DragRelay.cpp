/*
 * Passes each drag phase to the live, enabled targets; one that is no DragHandler is skipped
 * silently during a drag, so onLoaded warns about it beforehand.
 */
#include "platform/input/DragRelay.h"

#include "platform/core/Log.h"

namespace el {

void DragRelay::onLoaded() {
  for (auto& t : targets)
    if (t && !dynamic_cast<DragHandler*>(t.get()))
      Log::warning(std::string("DragRelay: the target ") + t->typeName() + " takes no drags",
                   node());
}

void DragRelay::relay(DragPhase phase, const PointerEvent& e) {
  for (auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    auto* h = dynamic_cast<DragHandler*>(c);
    if (h) deliverDrag(*h, phase, e);
  }
}

}  // namespace el
