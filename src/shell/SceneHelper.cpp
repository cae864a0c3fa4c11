#include "shell/SceneHelper.h"

#include "platform/app/Application.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace el {

void SceneHelper::describeMethods(Methods& m) {
  // Two operations share the name; a binding's argument (a text or a number) picks one.
  m("LoadScene", this, static_cast<void (SceneHelper::*)(std::string)>(&SceneHelper::LoadScene));
  m("LoadScene", this, static_cast<void (SceneHelper::*)(int)>(&SceneHelper::LoadScene));
  m("Quit", this, &SceneHelper::Quit);
}

void SceneHelper::LoadScene(std::string sceneName) {
  SceneManager::loadScene(sceneName);
  Time::setTimeScale(1);
}

void SceneHelper::LoadScene(int sceneIndex) {
  SceneManager::loadScene(sceneIndex);
  Time::setTimeScale(1);
}

void SceneHelper::Quit() { Application::Quit(); }

}  // namespace el
