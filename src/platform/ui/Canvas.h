#pragma once
// Root of a UI tree drawn over the screen. Scales its reference size to the screen: the
// scale factor interpolates, in log space, between matching the width (0) and the height (1).

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace el {

class Canvas final : public Component {
  EL_TYPE(Canvas)

 public:
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;

  void describe(Fields& f) override;
  void onLoaded() override;
  void onEnable() override;
  void onDisable() override;

  float scaleFactor() const { return scale_; }
  // Size of the canvas in its own units.
  Vec2 size() const;
  void fitScreen();

 private:
  float scale_ = 1;
  Event<int, int>::Id sub_ = 0;
};

}  // namespace el
