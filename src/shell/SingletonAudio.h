#pragma once
// The one music or ambience source of the app: it survives scene changes and plays only while
// the active scene is one of `allowedScenes`. Going from one allowed scene to another, the
// music goes on without starting again; any other scene stops it. The first instance wins; a
// duplicate brought in by reloading a scene removes itself without making a sound.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace el {

class SingletonAudio final : public Component {
  EL_TYPE(SingletonAudio)

 public:
  static Ref<SingletonAudio> Instance;

  Ref<AudioSource> audioSource;
  std::vector<std::string> allowedScenes;

  void describe(Fields& f) override {
    f("audioSource", audioSource);
    f("allowedScenes", allowedScenes);
  }
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Active-scene-changed listener.
  void PlayAudio(Scene* oldScene, Scene& newScene);

 private:
  Event<Scene*, Scene&>::Id sub_ = 0;
};

}  // namespace el
