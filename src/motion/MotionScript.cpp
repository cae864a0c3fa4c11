/*
 * Passes the scene's start and its home button on to the shell whenever a shell instance exists.
 */
#include "motion/MotionScript.h"

#include "platform/core/Scene.h"
#include "shell/Anchor.h"

namespace el {

void MotionScript::onStart() {
  if (Anchor::Instance) Anchor::Instance->ReturnToSplash(nullptr);
}

void MotionScript::GoHome() {
  if (Anchor::Instance)
    Anchor::Instance->GoHome();
  else
    SceneManager::loadSceneAsync("Home");
}

}  // namespace el
