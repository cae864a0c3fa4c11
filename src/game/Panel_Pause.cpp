#include "game/Panel_Pause.h"

#include "platform/core/Time.h"
#include "platform/input/BackKey.h"

namespace el::game {

void Panel_Pause::describe(Fields& f) {
  f("snapshot", snapshot);
  f("menuContainer", menuContainer);
  f("controlContainer", controlContainer);
}

void Panel_Pause::describeMethods(Methods& m) {
  m("Open", this, &Panel_Pause::Open);
  m("Close", this, &Panel_Pause::Close);
  m("ShowControls", this, &Panel_Pause::ShowControls);
}

void Panel_Pause::onStart() {
  // The back key pauses the game (the pause menu has the way home); pressed again with the
  // menu open, it resumes. While another panel holds the game it does nothing.
  BackKey::add(this, BackLevel::Screen, [this] {
    Open();
    return true;
  });
  BackKey::add(this, BackLevel::Panel, [this] {
    if (!menuContainer || !menuContainer->activeInHierarchy()) return false;
    Close();
    return true;
  });
}

void Panel_Pause::onDestroy() { BackKey::remove(this); }

void Panel_Pause::Open() {
  if (Time::timeScale() != 1) return;  // paused already, or another panel holds the game
  task_ = startTask(opening());
}

Task Panel_Pause::opening() {
  Time::setTimeScale(0);
  if (snapshot) {
    snapshot->node()->setActive(true);
    snapshot->Capture();
  }
  co_await nextFrame();
  if (menuContainer) menuContainer->setActive(true);
  if (controlContainer) controlContainer->setActive(false);
}

void Panel_Pause::Close() {
  stopTask(task_);
  Time::setTimeScale(1);
  if (menuContainer) menuContainer->setActive(false);
  if (snapshot) snapshot->node()->setActive(false);
  if (controlContainer) controlContainer->setActive(false);
}

void Panel_Pause::ShowControls(bool show) {
  if (menuContainer) menuContainer->setActive(!show);
  if (controlContainer) controlContainer->setActive(show);
}

}  // namespace el::game
