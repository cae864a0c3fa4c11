/*
 * Turns the animator's time, the valves' lift and the crank angle into captions on each frame. The
 * last state shown is kept in indices that start at -1, so a label is written on the first pass
 * and afterwards only when its state or the caption language changes. Without an animator nothing
 * is updated, the valve and piston labels included.
 */
#include "motion/StrokeDisplay.h"

#include <algorithm>
#include <cmath>

#include "content/Captions.h"
#include "motion/SliderCrank.h"
#include "motion/ValveCam.h"
#include "platform/ui/Label.h"

namespace el {

void StrokeDisplay::describe(Fields& f) {
  f("animator", animator);
  f("strokeLabel", strokeLabel);
  f("descriptionLabel", descriptionLabel);
  f("strokeNames", strokeNames);
  f("descriptions", descriptions);
  f("intakeValve", intakeValve);
  f("exhaustValve", exhaustValve);
  f("intakeLabel", intakeLabel);
  f("exhaustLabel", exhaustLabel);
  f("intakeOpen", intakeOpen);
  f("intakeClosed", intakeClosed);
  f("exhaustOpen", exhaustOpen);
  f("exhaustClosed", exhaustClosed);
  f("openColor", openColor);
  f("closedColor", closedColor);
  f("crank", crank);
  f("pistonLabel", pistonLabel);
  f("pistonDown", pistonDown);
  f("pistonUp", pistonUp);
  f("pistonTop", pistonTop);
  f("pistonBottom", pistonBottom);
  f("deadCentreAngle", deadCentreAngle);
}

// Rounding up gives a quarter point to the stroke before it: 0.25 gives ceil(0.999999) - 1 = 0,
// while 0.3 gives ceil(1.199999) - 1 = 1. Whole cycles are dropped first, so 2.3 gives 1 as well.
int StrokeDisplay::strokeAt(double t) {
  if (t <= 0) return 0;
  double p = t - std::floor(t);
  if (p == 0) p = 1;  // the end of a cycle belongs to its last stroke
  // A small margin: a cycle frozen at a quarter point stands there up to float rounding.
  return std::clamp(static_cast<int>(std::ceil(p * 4 - 1e-6)) - 1, 0, 3);
}

void StrokeDisplay::show(Label* label, const std::string& caption) {
  if (label) label->setText(content::localizedCaption(node(), caption));
}

void StrokeDisplay::onFrame() {
  if (!animator) return;
  const int language = content::captionLanguage(node());
  const bool relabel = language != language_;
  language_ = language;
  const int s = strokeAt(animator->currentState(0).normalizedTime);
  if (s != stroke_ || relabel) {
    stroke_ = s;
    // A list with too few captions leaves the label's earlier text standing.
    if (static_cast<size_t>(s) < strokeNames.size()) show(strokeLabel.get(), strokeNames[s]);
    if (static_cast<size_t>(s) < descriptions.size()) show(descriptionLabel.get(), descriptions[s]);
  }
  auto valve = [&](const Ref<ValveCam>& cam, const Ref<Label>& label, int& shown,
                   const std::string& open, const std::string& closed) {
    if (!cam) return;
    const int now = cam->isOpen() ? 1 : 0;
    if (now == shown && !relabel) return;
    shown = now;
    show(label.get(), now ? open : closed);
    if (label) label->color = now ? openColor : closedColor;
  };
  valve(intakeValve, intakeLabel, intake_, intakeOpen, intakeClosed);
  valve(exhaustValve, exhaustLabel, exhaust_, exhaustOpen, exhaustClosed);
  if (crank) {
    const float a = crank->crankAngle();
    // Top dead centre lies on both sides of the wrap at 360: with a deadCentreAngle of 2, crank
    // angles 359 and 1 give 0, 179 gives 1, 90 gives 2 and 270 gives 3.
    const int where = a < deadCentreAngle || a > 360 - deadCentreAngle ? 0
                      : std::fabs(a - 180) < deadCentreAngle           ? 1
                      : a < 180                                        ? 2
                                                                       : 3;
    if (where != piston_ || relabel) {
      piston_ = where;
      // The order here must match the codes 0 to 3 chosen above.
      const std::string* captions[] = {&pistonTop, &pistonBottom, &pistonDown, &pistonUp};
      show(pistonLabel.get(), *captions[where]);
    }
  }
}

}  // namespace el
