/*
 * Computes a rect's size and place from its anchors, pivot, anchored position and size delta, and
 * carries the result into the node's local position. Setters store a value and call refresh, which
 * places the node first, then compares the size with the last one seen and refreshes the child
 * rects, so a change runs down the tree. In the other direction, the transform hook turns a local
 * position set on the node back into an anchored position. Sizes are not cached: they are worked
 * out through the parents at each call.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/Screen.h"

namespace el {

RectTransform* rectOf(const Node* n) { return n ? n->getComponent<RectTransform>() : nullptr; }

RectTransform::~RectTransform() {
  if (node() && !node()->destroyPending()) node()->setTransformHook(nullptr);
}

void RectTransform::describe(Fields& f) {
  f("anchorMin", anchorMin_);
  f("anchorMax", anchorMax_);
  f("pivot", pivot_);
  f("anchoredPosition", anchoredPosition_);
  f("sizeDelta", sizeDelta_);
}

void RectTransform::onLoaded() {
  node()->setTransformHook(this);
  refresh();
}

void RectTransform::onDestroy() { node()->setTransformHook(nullptr); }

RectTransform* RectTransform::parentRect() const {
  return node() && node()->parent() ? rectOf(node()->parent()) : nullptr;
}

Vec2 RectTransform::parentSize() const {
  if (RectTransform* p = parentRect()) return p->size();
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vec2 RectTransform::size() const {
  Vec2 ps = parentSize();
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
          ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::anchorReference() const {
  // In the parent's local space, whose origin is the parent's pivot. A rect without a parent
  // rect (a canvas) is placed by its anchored position alone.
  RectTransform* parent = parentRect();
  if (!parent) return {};
  Vec2 ps = parent->size();
  Vec2 pp = parent->pivot();
  // With anchors (0, 1) to (1, 1) and pivot (0.5, 1) this is (0.5, 1); in a 400 by 300 parent with
  // a centred pivot the reference is then (0, 150).
  Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return {(a.x - pp.x) * ps.x, (a.y - pp.y) * ps.y};
}

void RectTransform::syncNode() {
  if (!node()) return;
  Vec2 p = anchorReference() + anchoredPosition_;
  Vec3 lp = node()->localPosition();
  // Layout works in x and y only, so the node's own z is carried over.
  node()->setLocalPositionRaw({p.x, p.y, lp.z});
}

void RectTransform::onLocalPositionSet() {
  Vec3 lp = node()->localPosition();
  // The inverse of syncNode: the anchored position takes up the move, and the anchors and size
  // stay as they are.
  anchoredPosition_ = Vec2{lp.x, lp.y} - anchorReference();
}

void RectTransform::dimensionsMaybeChanged() {
  Vec2 s = size();
  bool changed = s != lastSize_;
  // Stored before the components are told, so a refresh started from inside
  // onRectDimensionsChanged compares with the new size and does not report the same change again.
  lastSize_ = s;
  if (!node()) return;
  if (changed) {
    for (auto& c : node()->components())
      if (c->isActiveAndEnabled() && c.get() != this) c->onRectDimensionsChanged();
  }
  // Children are placed relative to this rect's size and pivot.
  for (auto& ch : node()->children())
    if (RectTransform* r = rectOf(ch.get())) r->refresh();
}

void RectTransform::refresh() {
  syncNode();
  dimensionsMaybeChanged();
}

void RectTransform::setAnchorMin(Vec2 v) {
  anchorMin_ = v;
  refresh();
}
void RectTransform::setAnchorMax(Vec2 v) {
  anchorMax_ = v;
  refresh();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  refresh();
}
void RectTransform::setPivot(Vec2 v) {
  pivot_ = v;
  refresh();
}
void RectTransform::setAnchoredPosition(Vec2 v) {
  anchoredPosition_ = v;
  syncNode();  // moving never changes dimensions, nor the children's local positions
}
void RectTransform::setSizeDelta(Vec2 v) {
  sizeDelta_ = v;
  refresh();
}

void RectTransform::setOffsetMin(Vec2 v) {
  // Moves the lower-left corner and leaves the upper-right where it is. Size delta 100, pivot 0.5,
  // position 0: going from -50 to -30 makes d 20, the delta 80 and the position 10, so offsetMax
  // stays 10 + 40 = 50.
  Vec2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += d * (Vec2{1, 1} - pivot_);
  refresh();
}

void RectTransform::setOffsetMax(Vec2 v) {
  // The mirror case: the position shifts by the pivot's share of the growth, which keeps offsetMin
  // unchanged.
  Vec2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += d * pivot_;
  refresh();
}

void RectTransform::setSizeWithCurrentAnchors(Vec2 s) {
  Vec2 ps = parentSize();
  // Solves the formula in size() for the delta: 300 wide in a 400 wide parent with anchors 0 to 1
  // needs -100.
  sizeDelta_ = {s.x - ps.x * (anchorMax_.x - anchorMin_.x),
                s.y - ps.y * (anchorMax_.y - anchorMin_.y)};
  refresh();
}

void RectTransform::worldCorners(Vec3 out[4]) const {
  Rect r = rect();
  const Vec3 local[4] = {{r.xMin(), r.yMin(), 0},
                         {r.xMax(), r.yMin(), 0},
                         {r.xMax(), r.yMax(), 0},
                         {r.xMin(), r.yMax(), 0}};
  for (int i = 0; i < 4; ++i) out[i] = node()->transformPoint(local[i]);
}

Rect RectTransform::screenRect() const {
  Vec3 c[4];
  worldCorners(c);
  // A rotated or mirrored node can have any corner at the extreme, so all four are compared.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace el
