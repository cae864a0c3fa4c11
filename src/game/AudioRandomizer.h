#pragma once
// Plays one clip of a list, picked at random, over whatever its audio source plays.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace el::game {

class AudioRandomizer final : public Component {
  EL_TYPE(AudioRandomizer)

 public:
  std::vector<Ref<AudioClip>> clips;

  void describe(Fields& f) override { f("clips", clips); }
  void describeMethods(Methods& m) override { m("PlayRandom", this, &AudioRandomizer::PlayRandom); }
  void onCreate() override { audioSource_ = node()->getComponent<AudioSource>(); }

  void PlayRandom();
  AudioSource* audioSource() const { return audioSource_.get(); }

 private:
  Ref<AudioSource> audioSource_;
};

}  // namespace el::game
