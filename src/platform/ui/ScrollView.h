#pragma once
// Scrolls a content rect inside a viewport: dragged with the pointer and turned with the mouse
// wheel over the viewport. The content is expected anchored to the viewport's top (left) edge
// with its pivot there, so its anchored y runs from 0 (the top shown) to contentHeight -
// viewportHeight (the bottom shown); the position is kept in that range every frame, so content
// that shrinks or is swapped for a shorter one never leaves blank space. Put a RectMask on the
// viewport to clip the content to it.

#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"

namespace el {

class RectTransform;

class ScrollView final : public Component, public DragHandler {
  EL_TYPE(ScrollView)

 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: this node's own rect
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 80;  // canvas units a wheel notch moves

  void describe(Fields& f) override;
  void onFrame() override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

  // Swaps the content; the new one shows from its top.
  void setContent(RectTransform* c);
  // 1 at the top, 0 at the bottom (1 when the content fits).
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float v);
  // How far the content can move: (width, height) beyond the viewport, never negative.
  Vec2 scrollRange() const;
  // Moves the content by `delta` canvas units (x right, y up, as a drag moves it), clamped.
  void scrollBy(Vec2 delta);

 private:
  RectTransform* view() const;
  void clamp();
  bool dragging_ = false;
};

}  // namespace el
