/*
 * Plays a motion clip from the start of a chosen stage, and freezes the animation and the
 * particles where that stage ends. SetStage records the stage, jumps the animator to its start and
 * sets it running. The stroke methods raise their events as the motion passes each boundary, and
 * those that end a stage compare it with the recorded one. Stage 0 matches no boundary, so the
 * motion then runs on without a freeze.
 */
#include "motion/AnimatorHelper.h"

#include <algorithm>

#include "motion/ParticleMaster.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace el {

void AnimatorHelper::describe(Fields& f) {
  f("OnStartStroke", OnStartStroke);
  f("OnHalfStroke", OnHalfStroke);
  f("OnOneStroke", OnOneStroke);
  f("OnOneHalfStroke", OnOneHalfStroke);
  f("OnTwoStrokes", OnTwoStrokes);
  f("particleMaster", particleMaster);
  f("animator", animator);
  f("stage", stage);
}

void AnimatorHelper::describeMethods(Methods& m) {
  m("SetStage", this, &AnimatorHelper::SetStage);
  // Stroke returns a Task, which has to be started, so it gets a wrapper instead of a plain
  // binding.
  m.add("Stroke", 2, [this](const Methods::Arg& a) { startTask(Stroke(std::get<int>(a))); });
  m("StartStroke", this, &AnimatorHelper::StartStroke);
  m("HalfStroke", this, &AnimatorHelper::HalfStroke);
  m("OneStroke", this, &AnimatorHelper::OneStroke);
  m("OneHalfStroke", this, &AnimatorHelper::OneHalfStroke);
  m("TwoStrokes", this, &AnimatorHelper::TwoStrokes);
}

void AnimatorHelper::onCreate() {
  // The node's own Animator replaces whatever the field held before.
  animator = node()->getComponent<Animator>();
  if (!animator) {
    Log::error("AnimatorHelper needs an Animator on its node", node());
  } else {
    // The clip's events call back into this helper.
    for (Animator::BoundClip& clip : animator->currentClips(0)) {
      if (clip.clip->name != "engineAction") continue;
      for (AnimationEvent& e : clip.events) e.objectParameter = this;
    }
  }
  // A ParticleMaster already set is kept; otherwise the first one found is used.
  if (!particleMaster) {
    auto all = findObjectsOfType<ParticleMaster>(false);
    if (!all.empty()) particleMaster = all.front();
  }
}

void AnimatorHelper::SetStage(int value) {
  if (particleMaster)
    particleMaster->Stop();
  else
    Log::warning("AnimatorHelper: no ParticleMaster in the scene; the effects are left as they are",
                 node());
  // Set before the animator check, so the stage is recorded even when nothing can be played.
  stage = value;
  if (!animator) {
    Log::error("AnimatorHelper: no Animator to play the stage on", node());
    return;
  }
  // Each stage is a quarter of the clip: stage 1 starts at 0, stage 3 at 0.5. The clamp holds a
  // stage such as 6, which would give 1.25, at the clip's end.
  if (value != 0)
    animator->play("FullMotion", 0, std::clamp((value - 1) * 0.25f, 0.0f, 1.0f));
  else
    animator->play("FullMotion", 0);
  // Undoes the speed of 0 left by a freeze; without this the new stage would stand still.
  animator->speed = 1;
}

Task AnimatorHelper::Stroke(int value) {
  // The frame after the one it was asked in, whichever step of that frame asked.
  const std::int64_t asked = Time::frameCount();
  co_await waitUntil([asked] { return Time::frameCount() > asked; });
  switch (value) {
    case 1:
      StartStroke();
      break;
    case 2:
      HalfStroke();
      break;
    case 3:
      OneStroke();
      break;
    case 4:
      OneHalfStroke();
      break;
    default:
      break;
  }
}

void AnimatorHelper::boundary(ClickEvent& event, int freezesStage) {
  // Listeners run before the stage is read, so one that calls SetStage decides whether this
  // boundary freezes.
  event.invoke();
  if (stage != freezesStage) return;
  if (animator) animator->speed = 0;
  if (particleMaster) particleMaster->Pause();
}

// No stage ends at the start, so this raises its event and never freezes.
void AnimatorHelper::StartStroke() { OnStartStroke.invoke(); }
// The number is the stage that ends here: stage 2 starts at 0.25 of the clip, passes this boundary
// and freezes at OneStroke.
void AnimatorHelper::HalfStroke() { boundary(OnHalfStroke, 1); }
void AnimatorHelper::OneStroke() { boundary(OnOneStroke, 2); }
void AnimatorHelper::OneHalfStroke() { boundary(OnOneHalfStroke, 3); }
void AnimatorHelper::TwoStrokes() { boundary(OnTwoStrokes, 4); }

}  // namespace el
