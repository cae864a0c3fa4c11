/*
 * Each frame folds the unscaled frame time into a running average and writes that average, with
 * its reciprocal as the frame rate, on a label.
 */
#include "diagnostics/FPSDisplay.h"

#include "platform/app/NumberFormat.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"

namespace el::diagnostics {

std::string FPSDisplay::text() const {
  const float ms = deltaTime * 1000.0f;
  const float fps = 1.0f / deltaTime;
  return formatFixed(ms, 1) + " ms (" + formatFixed(fps, 0) + " fps)";
}

void FPSDisplay::onFrame() {
  // Runs before the label check, so the average keeps up even while there is no label.
  addFrame(static_cast<float>(Time::unscaledDeltaTime()));
  Label* l = label ? label.get() : node()->getComponent<Label>();
  if (!l) return;
  l->text = text();
  l->color = textColor;
  l->alignment = TextAlign::TopLeft;
  // The size is in screen pixels; the label's canvas scales what it draws.
  float scale = 1;
  // The walk goes on to the root, so the outermost canvas decides. A factor of 0 or less counts as
  // 1, which keeps the division below finite.
  for (Node* n = l->node(); n; n = n->parent())
    if (auto* c = n->getComponent<Canvas>()) scale = c->scaleFactor() > 0 ? c->scaleFactor() : 1;
  // On a screen 1080 pixels high the size is 2 * 1080 / 100 = 21; with a canvas scale of 2 the
  // label gets 10.5.
  l->fontSize = static_cast<float>(fontSizeFor(Screen::height())) / scale;
}

}  // namespace el::diagnostics
