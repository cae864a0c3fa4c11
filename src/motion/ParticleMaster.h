#pragma once
// Every particle effect of the scene at once: the effects on its node and below that are active
// when it is created.

#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Component.h"

namespace el {

class ParticleMaster final : public Component {
  EL_TYPE(ParticleMaster)

 public:
  std::vector<Ref<ParticleSystem>> particles;

  void describe(Fields& f) override { f("particles", particles); }
  void describeMethods(Methods& m) override;
  void onCreate() override;

  // Each acts on every collected effect with its children.
  void Play();
  void Pause();
  void Clear();
  // Ends the emission and clears the particles at once.
  void Stop();
};

}  // namespace el
