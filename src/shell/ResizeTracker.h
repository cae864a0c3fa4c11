#pragma once
// Reports the size changes of its rect to the shell: put on a rect that follows the screen (the
// shell's canvas), it tells `loadScreen` of every change of the window's size. The layout the
// rect is given as its scene loads is not a change.

#include "platform/core/Component.h"

namespace el {

class Anchor;
class RectTransform;

class ResizeTracker final : public Component {
  EL_TYPE(ResizeTracker)

 public:
  Ref<Anchor> loadScreen;

  void describe(Fields& f) override;

  void onCreate() override;
  void onRectDimensionsChanged() override;

 private:
  Ref<RectTransform> rect_;  // its own, taken on creation
};

}  // namespace el
