#pragma once
// Names the stroke the engine is in, says what happens in it and whether each valve is open,
// in the caption language. The stroke follows the animator's cycle: the first quarter of the
// cycle is stroke 1 (intake), and so on; a cycle stopped exactly at a quarter point shows the
// stroke that has just ended, the one the learner chose.

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

namespace el {

class Label;
class SliderCrank;
class ValveCam;

class StrokeDisplay final : public Component {
  EL_TYPE(StrokeDisplay)

 public:
  Ref<Animator> animator;
  Ref<Label> strokeLabel, descriptionLabel;
  std::vector<std::string> strokeNames;   // English captions, one a stroke
  std::vector<std::string> descriptions;  // English captions, one a stroke
  Ref<ValveCam> intakeValve, exhaustValve;
  Ref<Label> intakeLabel, exhaustLabel;
  std::string intakeOpen = "Intake valve: open", intakeClosed = "Intake valve: closed";
  std::string exhaustOpen = "Exhaust valve: open", exhaustClosed = "Exhaust valve: closed";
  // Where the piston is: going down, going up, or standing at a dead centre (within
  // `deadCentreAngle` degrees of crank).
  Ref<SliderCrank> crank;
  Ref<Label> pistonLabel;
  std::string pistonDown = "Piston: moving down", pistonUp = "Piston: moving up";
  std::string pistonTop = "Piston: at top dead centre",
              pistonBottom = "Piston: at bottom dead centre";
  float deadCentreAngle = 2;
  Color openColor{0.45f, 0.95f, 0.55f, 1}, closedColor{0.75f, 0.78f, 0.82f, 1};

  void describe(Fields& f) override;
  void onFrame() override;

  // 0 intake .. 3 exhaust for a normalized time of the cycle.
  static int strokeAt(double normalizedTime);
  int stroke() const { return stroke_; }

 private:
  void show(Label* label, const std::string& caption);
  int stroke_ = -1, language_ = -1, intake_ = -1, exhaust_ = -1, piston_ = -1;
};

}  // namespace el
