/*
 * Recomputes the whole grid on enable and each frame, numbering only the children it places, so
 * hidden ones leave no gap.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace el {

int GridLayout::columnCount() const {
  if (columns > 0) return columns;
  RectTransform* self = rectOf(node());
  if (!self) return 1;
  // A row of n cells has n - 1 gaps, so one gap is added to the room: with the defaults, a width
  // of 256 gives 264 / 88 = 3 columns.
  float room = self->size().x - 2 * padding + spacing.x;
  float step = cellSize.x + spacing.x;
  return step > 0 ? std::max(1, static_cast<int>(std::floor(room / step))) : 1;
}

void GridLayout::rebuild() {
  RectTransform* self = rectOf(node());
  if (!self) return;
  const int cols = columnCount();
  int i = 0;
  for (auto& ch : node()->children()) {
    if (!ch->activeSelf() || ch->destroyPending()) continue;
    RectTransform* r = rectOf(ch.get());
    if (!r) continue;
    int row = i / cols, col = i % cols;
    r->setAnchors({0, 1}, {0, 1});
    r->setPivot({0, 1});
    if (r->sizeDelta() != cellSize) r->setSizeDelta(cellSize);
    r->setAnchoredPosition(
        {padding + col * (cellSize.x + spacing.x), -(padding + row * (cellSize.y + spacing.y))});
    ++i;
  }
  if (fitContent) {
    // Rounds up: 7 cells in 3 columns give 3 rows, and no cells give 0.
    int rows = (i + cols - 1) / cols;
    float h = 2 * padding + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    Vec2 s = self->size();
    if (s.y != h) self->setSizeWithCurrentAnchors({s.x, h});
  }
}

}  // namespace el
