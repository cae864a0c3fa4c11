/*
 * Keeps a scale factor in step with the screen, recomputed on load, on enable and at resize events
 * while enabled, and writes it to the node's scale and rect. size() divides by that factor, so
 * fitScreen() sets it first.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace el {

void Canvas::describe(Fields& f) {
  f("referenceResolution", referenceResolution);
  f("matchWidthOrHeight", matchWidthOrHeight);
  f("sortingOrder", sortingOrder);
}

void Canvas::onLoaded() { fitScreen(); }

void Canvas::onEnable() {
  fitScreen();
  if (auto* rt = Runtime::current())
    sub_ = rt->screenResized.subscribe([this](int, int) { fitScreen(); });
}

void Canvas::onDisable() {
  if (auto* rt = Runtime::current()) rt->screenResized.unsubscribe(sub_);
  sub_ = 0;
}

Vec2 Canvas::size() const {
  return {static_cast<float>(Screen::width()) / scale_,
          static_cast<float>(Screen::height()) / scale_};
}

void Canvas::fitScreen() {
  if (!Runtime::current()) return;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
  // With the default reference and match, a 3840 x 1080 screen gives lw = 1 and lh = 0, so the
  // scale is 2^0.5, about 1.41.
  scale_ = std::exp2(lw + (lh - lw) * matchWidthOrHeight);
  node()->setLocalScale({scale_, scale_, 1});
  if (RectTransform* r = rectOf(node())) {
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0.5f, 0.5f});
    r->setAnchoredPosition({w / 2, h / 2});
    r->setSizeDelta(size());
  }
}

}  // namespace el
