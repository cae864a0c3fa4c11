#pragma once
// One particle effect for each stroke. Bound in the scene (stage buttons, the stroke events):
// each play... operation starts its stroke's effect and, while `isContinuous`, the next
// stroke's effect `animLength` seconds later, so the effects follow one another without end
// until stopAllParticle() cancels the chain.

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Component.h"

namespace el {

class ParticleController final : public Component {
  EL_TYPE(ParticleController)

 public:
  Ref<ParticleSystem> IntakePart;
  Ref<ParticleSystem> CompressPart;
  Ref<ParticleSystem> CombustionPart;
  Ref<ParticleSystem> ExhaustPart;
  bool isContinuous = false;
  int startPart = 0;  // 0 intake, 1 compression, 2 combustion, 3 exhaust
  float animLength = 0.8f;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onStart() override;

  void startUp();
  void stopAllParticle();
  void playIntake();
  void playCompress();
  void playCombustion();
  void playExhaust();
  void SetContinuous(bool value);

 private:
  void playPart(const Ref<ParticleSystem>& part, const char* next);
};

}  // namespace el
