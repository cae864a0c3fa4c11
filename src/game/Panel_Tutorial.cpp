/*
 * Shows a card over a captured backdrop while the game stands still. Opening sets the time scale
 * to 0, waits for the scene to be drawn, captures it and unfolds the card sideways; closing folds
 * the card and only then frees the backdrop and restores the time scale.
 */
#include "game/Panel_Tutorial.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

namespace el::game {

namespace {

// Runs in real time, since the card moves while the time scale is 0. Only x is written, so y and z
// keep their values.
TweenRef scaleX(Node* n, float to) {
  Ref<Node> keep(n);
  return tweens()
      .to([keep] { return keep ? keep->localScale().x : 0.0f; },
          [keep](float v) {
            if (!keep) return;
            Vec3 s = keep->localScale();
            s.x = v;
            keep->setLocalScale(s);
          },
          to, 0.3)
      .setTarget(n)
      .setRealTime();
}

}  // namespace

void Panel_Tutorial::describeMethods(Methods& m) {
  m("Open", this, &Panel_Tutorial::Open);
  m("Close", this, &Panel_Tutorial::Close);
}

void Panel_Tutorial::onCreate() {
  // Searches inactive children too, but takes the first snapshot that is itself active and
  // enabled.
  for (SnapshotEffect* s : node()->getComponentsInChildren<SnapshotEffect>(true))
    if (s->node()->activeSelf() && s->enabled()) {
      snapshot_ = s;
      break;
    }
  if (snapshot_) snapshot_->node()->setActive(false);
}

void Panel_Tutorial::onStart() {
  if (showOnStart) Open();
}

void Panel_Tutorial::Open() { task_ = startTask(opening()); }

Task Panel_Tutorial::opening() {
  Time::setTimeScale(0);
  if (snapshot_) snapshot_->node()->setActive(true);
  // About two frames, so that the backdrop is captured with the scene drawn.
  co_await realSeconds(std::round(2 * Time::unscaledDeltaTime() * 1000) / 1000);
  if (snapshot_) snapshot_->Capture();
  if (panel) {
    Node* n = panel->node();
    // Stops a fold still running from an earlier Close, which would pull x the other way.
    tweens().kill(n);
    n->setLocalScale({0, 1, 1});
    scaleX(n, 1).setEase(Ease::OutBack);
  }
}

void Panel_Tutorial::Close() {
  stopTask(task_);  // a card still opening does not open again after it was closed
  Ref<Panel_Tutorial> self(this);
  auto done = [self] {
    if (!self) return;
    if (SnapshotEffect* s = self->snapshot_.get()) {
      s->Release();
      s->node()->setActive(false);
    }
    Time::setTimeScale(1);
  };
  // Without a card there is no tween to wait for, so the game resumes at once.
  if (!panel) {
    done();
    return;
  }
  tweens().kill(panel->node());
  scaleX(panel->node(), 0).setEase(Ease::InBack).onComplete(done);
}

}  // namespace el::game
