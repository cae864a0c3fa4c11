#include "shell/ResizeTracker.h"

#include "platform/ui/RectTransform.h"
#include "shell/Anchor.h"

namespace el {

void ResizeTracker::describe(Fields& f) { f("loadScreen", loadScreen); }

void ResizeTracker::onCreate() { rect_ = rectOf(node()); }

void ResizeTracker::onRectDimensionsChanged() {
  // Before creation the rect is only being laid out as its scene loads.
  if (!created() || !rect_) return;
  if (loadScreen) loadScreen->FixButtonOnResize();
}

}  // namespace el
