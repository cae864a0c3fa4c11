/*
 * Walks the children once with a running offset and rewrites their anchors, pivot and anchored
 * position, then resizes its own rect if asked. Nothing is kept between runs, so a rebuild may
 * happen at any time.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/ui/RectTransform.h"

namespace el {

void LayoutGroup::rebuild() {
  RectTransform* self = rectOf(node());
  if (!self) return;
  const bool vertical = direction == LayoutDirection::Vertical;
  float at = paddingStart;
  for (auto& ch : node()->children()) {
    if (!ch->activeSelf() || ch->destroyPending()) continue;
    RectTransform* r = rectOf(ch.get());
    if (!r) continue;
    // Read before the anchors change, because size depends on them; the stretched branch writes
    // the length back as the delta.
    Vec2 size = r->size();
    if (vertical) {
      if (stretchAcross) {
        r->setAnchors({0, 1}, {1, 1});
        r->setSizeDelta({-2 * paddingSide, size.y});
      } else {
        r->setAnchors({0, 1}, {0, 1});
      }
      r->setPivot({0.5f, 1});
      float x = stretchAcross ? 0 : paddingSide + r->size().x / 2;
      r->setAnchoredPosition({x, -at});
      at += size.y + spacing;
    } else {
      if (stretchAcross) {
        r->setAnchors({0, 0}, {0, 1});
        r->setSizeDelta({size.x, -2 * paddingSide});
      } else {
        r->setAnchors({0, 1}, {0, 1});
      }
      r->setPivot({0, 0.5f});
      float y = stretchAcross ? 0 : -(paddingSide + r->size().y / 2);
      r->setAnchoredPosition({at, y});
      at += size.x + spacing;
    }
  }
  if (fitContent) {
    // The loop leaves one spacing too many. Padding 10, spacing 8 and two children of 50 give 126,
    // so 126 - 8 + 10 = 128.
    float length = at > paddingStart ? at - spacing + paddingStart : 2 * paddingStart;
    Vec2 s = self->size();
    if (vertical && s.y != length) self->setSizeWithCurrentAnchors({s.x, length});
    if (!vertical && s.x != length) self->setSizeWithCurrentAnchors({length, s.y});
  }
}

}  // namespace el
