/*
 * Plays music in the scenes named in allowedScenes and stops it in the others. onCreate settles
 * which instance owns Instance, and onEnable subscribes that one alone to scene changes, so
 * creation has to come first.
 */
#include "shell/SingletonAudio.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace el {

Ref<SingletonAudio> SingletonAudio::Instance;

void SingletonAudio::onCreate() {
  if (!Instance)
    Instance = this;
  else if (Instance.get() != this)
    node()->destroy();
  SceneManager::dontDestroyOnLoad(node());
}

void SingletonAudio::onEnable() {
  // A duplicate on its way out must not start its own copy of the music for its last frame.
  if (Instance.get() != this) return;
  sub_ = SceneManager::activeSceneChanged().subscribe(
      [this](Scene* old, Scene& now) { PlayAudio(old, now); });
}

void SingletonAudio::onDisable() {
  if (sub_) SceneManager::activeSceneChanged().unsubscribe(sub_);
  // Zeroed so that a second disable does not unsubscribe again.
  sub_ = 0;
}

void SingletonAudio::onDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void SingletonAudio::PlayAudio(Scene*, Scene& newScene) {
  if (!audioSource) {
    Log::warning("SingletonAudio has no audio source", node());
    return;
  }
  const bool allowed =
      std::find(allowedScenes.begin(), allowedScenes.end(), newScene.name()) != allowedScenes.end();
  // Music already playing is left alone, so going from one allowed scene to another does not
  // restart it.
  if (!allowed)
    audioSource->stop();
  else if (!audioSource->isPlaying())
    audioSource->play();
}

}  // namespace el
