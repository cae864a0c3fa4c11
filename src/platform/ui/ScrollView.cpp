/*
 * Moves a content rect by changing its anchored position, from drags and from the mouse wheel.
 * Both go through scrollBy, which touches the enabled axes only and then clamps to scrollRange,
 * the part of the content that exceeds the view. onFrame clamps again before it looks at the
 * wheel, so size changes are caught without any input.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace el {

// Climbs from `n` to the root; the point must lie in the rect of every enabled mask on the way, so
// nested masks intersect.
bool insideMasks(const Node* n, Vec2 p) {
  for (; n; n = n->parent()) {
    auto* m = n->getComponent<RectMask>();
    if (!m || !m->enabled()) continue;
    RectTransform* r = rectOf(n);
    if (r && !r->screenRect().contains(p)) return false;
  }
  return true;
}

void ScrollView::describe(Fields& f) {
  f("content", content);
  f("viewport", viewport);
  f("horizontal", horizontal);
  f("vertical", vertical);
  f("scrollSensitivity", scrollSensitivity);
}

RectTransform* ScrollView::view() const { return viewport ? viewport.get() : rectOf(node()); }

Vec2 ScrollView::scrollRange() const {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return {};
  Vec2 cs = c->size(), vs = v->size();
  return {std::max(0.0f, cs.x - vs.x), std::max(0.0f, cs.y - vs.y)};
}

void ScrollView::clamp() {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 range = scrollRange();
  Vec2 p = c->anchoredPosition();
  // The signs differ because content moves left to show its right end but up to show its bottom.
  // Content 1000 high in a view of 600 has y from 0 to 400.
  Vec2 q{horizontal ? std::clamp(p.x, -range.x, 0.0f) : p.x,
         vertical ? std::clamp(p.y, 0.0f, range.y) : p.y};
  if (q != p) c->setAnchoredPosition(q);
}

void ScrollView::scrollBy(Vec2 delta) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 p = c->anchoredPosition();
  if (horizontal) p.x += delta.x;
  if (vertical) p.y += delta.y;
  c->setAnchoredPosition(p);
  clamp();
}

void ScrollView::setContent(RectTransform* c) {
  content = c;
  if (c) {
    Vec2 p = c->anchoredPosition();
    c->setAnchoredPosition({horizontal ? 0.0f : p.x, vertical ? 0.0f : p.y});
  }
}

float ScrollView::verticalNormalizedPosition() const {
  RectTransform* c = content.get();
  float range = scrollRange().y;
  if (!c || range <= 0) return 1;
  // With a range of 400, y = 100 gives 0.75.
  return 1 - std::clamp(c->anchoredPosition().y / range, 0.0f, 1.0f);
}

void ScrollView::setVerticalNormalizedPosition(float v) {
  RectTransform* c = content.get();
  // std::clamp lets NaN through, which would then end up in the position.
  if (!c || !std::isfinite(v)) return;
  Vec2 p = c->anchoredPosition();
  c->setAnchoredPosition({p.x, (1 - std::clamp(v, 0.0f, 1.0f)) * scrollRange().y});
}

void ScrollView::onFrame() {
  clamp();
  RectTransform* v = view();
  float notches = Input::GetAxis("Mouse ScrollWheel");
  if (!v || notches == 0 || !std::isfinite(notches)) return;
  Vec2 mouse = Input::mousePosition();
  // The view's own rect has just been tested, so the mask check starts at its parent.
  if (!v->screenRect().contains(mouse) || !insideMasks(v->node()->parent(), mouse)) return;
  // The wheel turned away from the learner shows what is above.
  if (vertical)
    scrollBy({0, -notches * scrollSensitivity});
  else
    scrollBy({notches * scrollSensitivity, 0});
}

namespace {
float scaleOf(const RectTransform* r) {
  // Dividing a drag by the scale keeps content under the pointer: at scale 2 a delta of 30 moves
  // it 15 units. A scale near zero counts as 1 to keep the division finite.
  float s = r ? std::fabs(r->node()->lossyScale().y) : 1.0f;
  return s > 1e-6f ? s : 1.0f;
}
}  // namespace

void ScrollView::OnBeginDrag(const PointerEvent& e) {
  RectTransform* v = view();
  // A press on content hanging outside the viewport (hidden by its mask) does not scroll.
  dragging_ = v && v->screenRect().contains(e.pressPosition);
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!dragging_) return;
  scrollBy(e.delta / scaleOf(content.get()));
}

void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

}  // namespace el
