/*
 * Runs the four stroke effects as a chain of delayed calls: a play operation starts its own effect
 * and, when continuous, schedules the next operation by name. The names passed on are those listed
 * in describeMethods, so the two must be kept alike.
 */
#include "motion/ParticleController.h"

#include <cmath>

namespace el {

void ParticleController::describe(Fields& f) {
  f("IntakePart", IntakePart);
  f("CompressPart", CompressPart);
  f("CombustionPart", CombustionPart);
  f("ExhaustPart", ExhaustPart);
  f("isContinuous", isContinuous);
  f("startPart", startPart);
  f("animLength", animLength);
}

void ParticleController::describeMethods(Methods& m) {
  m("startUp", this, &ParticleController::startUp);
  m("stopAllParticle", this, &ParticleController::stopAllParticle);
  m("playIntake", this, &ParticleController::playIntake);
  m("playCompress", this, &ParticleController::playCompress);
  m("playCombustion", this, &ParticleController::playCombustion);
  m("playExhaust", this, &ParticleController::playExhaust);
  m("SetContinuous", this, &ParticleController::SetContinuous);
}

// One stroke of the cycle, whatever the scene says.
void ParticleController::onStart() { animLength = 0.8f; }

// Cancelling the pending call is what ends the chain; stopping the effects alone would let the
// next one start.
void ParticleController::stopAllParticle() {
  const Ref<ParticleSystem>* parts[] = {&IntakePart, &CompressPart, &CombustionPart, &ExhaustPart};
  for (auto* p : parts)
    if (*p) (*p)->stop(true);
  for (auto* p : parts)
    if (*p) (*p)->clear(true);
  cancelInvoke();
}

// Stops first, so a chain already running does not go on beside the new one. A startPart outside 0
// to 3 leaves everything stopped.
void ParticleController::startUp() {
  stopAllParticle();
  switch (startPart) {
    case 0:
      playIntake();
      break;
    case 1:
      playCompress();
      break;
    case 2:
      playCombustion();
      break;
    case 3:
      playExhaust();
      break;
    default:
      break;
  }
}

// The next call is scheduled even when `part` is empty, so a missing effect does not break the
// chain.
void ParticleController::playPart(const Ref<ParticleSystem>& part, const char* next) {
  if (part) part->play(true);
  // In whole microseconds: 0.8f is 0.8000000119 s, which would make every step a frame late.
  if (isContinuous) invoke(next, std::round(static_cast<double>(animLength) * 1e6) / 1e6);
}

void ParticleController::playIntake() { playPart(IntakePart, "playCompress"); }
void ParticleController::playCompress() { playPart(CompressPart, "playCombustion"); }
void ParticleController::playCombustion() { playPart(CombustionPart, "playExhaust"); }
void ParticleController::playExhaust() { playPart(ExhaustPart, "playIntake"); }

// After switching off, a call already scheduled still plays its effect but schedules nothing
// further.
void ParticleController::SetContinuous(bool value) { isContinuous = value; }

}  // namespace el
