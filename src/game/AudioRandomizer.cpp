/*
 * Picks a random index and plays that clip on the source onCreate found on this node; without a
 * source or clips it logs a warning instead.
 */
#include "game/AudioRandomizer.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace el::game {

void AudioRandomizer::PlayRandom() {
  if (!audioSource_) {
    Log::warning("AudioRandomizer has no audio source", node());
    return;
  }
  if (clips.empty()) {
    Log::warning("AudioRandomizer has no clips", node());
    return;
  }
  const int i = Application::randomRange(0, static_cast<int>(clips.size()));
  // An empty entry plays nothing, and no second pick is made.
  if (AudioClip* c = clips[static_cast<size_t>(i)].get()) audioSource_->playOneShot(c);
}

}  // namespace el::game
