#pragma once
// The stage control of the engine's animator. The clip "engineAction" of the state "FullMotion"
// calls StartStroke, HalfStroke, OneStroke, OneHalfStroke and TwoStrokes at the start of the
// cycle and at its quarter points; each raises its event. A chosen stage n (1 to 4) plays the
// cycle from the start of stroke n and, at that stroke's end, freezes the engine (animator speed
// 0) and pauses the effects, after the listeners of that boundary have run; stage 0 runs the
// cycle on without stopping.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace el {

class ParticleMaster;

class AnimatorHelper final : public Component {
  EL_TYPE(AnimatorHelper)

 public:
  // Bound like a button's click: calls in the scene, listeners added by code.
  ClickEvent OnStartStroke, OnHalfStroke, OnOneStroke, OnOneHalfStroke, OnTwoStrokes;
  Ref<ParticleMaster> particleMaster;  // found on creation when the scene leaves it empty
  Ref<Animator> animator;              // the animator on this node, taken on creation
  int stage = 0;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onCreate() override;

  void SetStage(int value);
  // Raises the event of stroke boundary `value` (1 StartStroke .. 4 OneHalfStroke) one frame
  // later; any other value raises nothing.
  Task Stroke(int value);
  void StartStroke();
  void HalfStroke();
  void OneStroke();
  void OneHalfStroke();
  void TwoStrokes();

 private:
  void boundary(ClickEvent& event, int freezesStage);
};

}  // namespace el
