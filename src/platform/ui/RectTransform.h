#pragma once
// Layout of a UI node inside its parent rect: anchors, pivot, anchored position and size.
//
// The rect's size is the parent's size times (anchorMax - anchorMin) plus `sizeDelta`. The
// anchored position is the pivot's offset from the anchors' reference point (the anchors
// interpolated by the pivot). Offsets are the distances of the lower-left and upper-right
// corners from their anchors. The node's local position is kept in step with these, so code
// that moves the node and code that moves the rect see the same thing.

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace el {

class RectTransform final : public Component, public TransformHook {
  EL_TYPE(RectTransform)

 public:
  RectTransform() = default;
  ~RectTransform() override;

  void describe(Fields& f) override;
  void onLoaded() override;
  void onDestroy() override;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 v);
  void setAnchoredPosition(Vec2 v);
  void setSizeDelta(Vec2 v);

  Vec2 offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
  Vec2 offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vec2{1, 1} - pivot_); }
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);

  // The rect's size, and the rect itself in the node's local space (the pivot at 0, 0).
  Vec2 size() const;
  Rect rect() const;
  // Sets the size along the rect's anchors, as a layout would (keeps the pivot in place).
  void setSizeWithCurrentAnchors(Vec2 size);
  // The rect's corners in world space (screen pixels for a screen canvas): lower-left first,
  // counter-clockwise.
  void worldCorners(Vec3 out[4]) const;
  Rect screenRect() const;  // axis-aligned bounds of the world corners

  // Size of the parent rect (the screen for a rect without a parent rect).
  Vec2 parentSize() const;
  RectTransform* parentRect() const;

  // Re-places the node and tells the components of this node and of the child rects that the
  // dimensions changed, when they did.
  void refresh();

  void onLocalPositionSet() override;

 private:
  Vec2 anchorReference() const;
  void syncNode();
  void dimensionsMaybeChanged();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  Vec2 lastSize_{-1, -1};
};

RectTransform* rectOf(const Node* n);

}  // namespace el
