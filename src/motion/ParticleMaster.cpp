/*
 * Collects the particle systems below its node once, at creation, and passes each command on to
 * that list, skipping empty references.
 */
#include "motion/ParticleMaster.h"

namespace el {

void ParticleMaster::describeMethods(Methods& m) {
  m("Play", this, &ParticleMaster::Play);
  m("Pause", this, &ParticleMaster::Pause);
  m("Clear", this, &ParticleMaster::Clear);
  m("Stop", this, &ParticleMaster::Stop);
}

// Clearing first means that whatever the list held before is replaced by what the node holds.
void ParticleMaster::onCreate() {
  particles.clear();
  for (ParticleSystem* p : node()->getComponentsInChildren<ParticleSystem>(false))
    particles.emplace_back(p);
}

void ParticleMaster::Play() {
  for (auto& p : particles)
    if (p) p->play(true);
}

void ParticleMaster::Pause() {
  for (auto& p : particles)
    if (p) p->pause(true);
}

void ParticleMaster::Clear() {
  for (auto& p : particles)
    if (p) p->clear(true);
}

void ParticleMaster::Stop() {
  for (auto& p : particles)
    if (p) p->stop(true, true);
}

}  // namespace el
