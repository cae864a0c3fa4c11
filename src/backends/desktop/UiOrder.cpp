/*
 * Builds the list of canvases to draw: enabled root canvases, lowest sortingOrder first, so that
 * higher ones are painted over them.
 */
#include "backends/desktop/UiOrder.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"

namespace el::desktop {

std::vector<Canvas*> canvasesInDrawOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : findObjectsOfType<Canvas>(false)) {
    if (!c->isActiveAndEnabled()) continue;
    bool nested = false;  // a canvas inside another is drawn with its parent's tree
    for (Node* p = c->node()->parent(); p && !nested; p = p->parent())
      if (auto* pc = p->getComponent<Canvas>(); pc && pc->enabled()) nested = true;
    if (!nested) out.push_back(c);
  }
  // The sort is stable, so canvases with equal sortingOrder keep the order in which they were
  // found.
  std::stable_sort(out.begin(), out.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

}  // namespace el::desktop
