#pragma once
// Scene loading and quitting for the game's menu buttons. A load resumes the time scale, so a
// game paused at time scale 0 does not carry its pause into the next scene.

#include <string>

#include "platform/core/Component.h"

namespace el {

class SceneHelper final : public Component {
  EL_TYPE(SceneHelper)

 public:
  void describeMethods(Methods& m) override;

  void LoadScene(std::string sceneName);
  void LoadScene(int sceneIndex);
  void Quit();
};

}  // namespace el
