// Particle effects: how many particles an emission cycle sends out and how long they live, the
// controls (play, pause, stop, clear, with children), world and local space, collision planes,
// the curves over a particle's life, and that a running effect keeps its memory.

#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/ParticleSystem.h"

namespace el {
namespace {

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx = root.addComponent<ParticleSystem>();
    fx->duration = 1;
    fx->looping = false;
    fx->rateOverTime = 100;
    fx->startLifetime = {0.5f, 0.5f};
    fx->startSpeed = {0, 0};
    child = root.addChild("Sparks")->addComponent<ParticleSystem>();
    child->rateOverTime = 0;
    child->bursts = {{0, 7}};
    child->startLifetime = {10, 10};
  }
  void run(ParticleSystem* p, double seconds, double frame = 0.01) {
    for (double t = 0; t < seconds - 1e-9; t += frame) p->simulate(frame);
  }
  std::vector<ParticleSystem::Sprite> spritesOf(ParticleSystem* p) {
    std::vector<ParticleSystem::Sprite> s(p->particleCount());
    s.resize(p->sprites(s.data(), s.size()));
    return s;
  }
  Node root{"Effect"};
  ParticleSystem* fx;
  ParticleSystem* child;
};

TEST_F(ParticlesTest, ARateSendsItsCountPerSecondAndEachLivesItsLifetime) {
  struct Case {
    float rate;
    double frame;
  };
  // The count does not depend on the frame length, also when frames do not divide the second.
  for (Case c : {Case{100, 0.01}, Case{100, 1.0 / 60}, Case{37, 1.0 / 30}, Case{100, 0.25}}) {
    fx->stop(false, true);
    fx->rateOverTime = c.rate;
    fx->startLifetime = {100, 100};
    fx->play(false);
    run(fx, 1 + c.frame / 2, c.frame);
    EXPECT_NEAR(double(fx->particleCount()), c.rate, 1)
        << "rate " << c.rate << ", frames of " << c.frame;
    EXPECT_FALSE(fx->isEmitting());  // one cycle of 1 s, not looping
  }
  // With a lifetime of 0.5 s, half a second's worth is alive at any time once it runs.
  fx->stop(false, true);
  fx->startLifetime = {0.5f, 0.5f};
  fx->rateOverTime = 100;
  fx->looping = true;
  fx->play(false);
  run(fx, 2);
  EXPECT_NEAR(double(fx->particleCount()), 50, 2);
}

TEST_F(ParticlesTest, AnEffectPlaysUntilItsLastParticleHasDied) {
  fx->play(false);
  run(fx, 1.005);
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_GT(fx->particleCount(), 0u);
  run(fx, 0.51);
  EXPECT_EQ(fx->particleCount(), 0u);
  EXPECT_TRUE(fx->isStopped());
}

TEST_F(ParticlesTest, PlayPauseStopAndClearActOnTheChildrenToo) {
  fx->play();
  EXPECT_TRUE(child->isPlaying());
  run(fx, 0.2);
  run(child, 0.2);
  EXPECT_EQ(child->particleCount(), 7u);  // the burst at 0, once

  fx->pause();
  EXPECT_TRUE(fx->isPaused() && child->isPaused());
  const size_t frozen = fx->particleCount();
  run(fx, 5);
  EXPECT_EQ(fx->particleCount(), frozen);  // paused: nothing ages, nothing is sent

  fx->play();  // resumes where it was
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_NEAR(fx->cycleTime(), 0.2, 1e-6);

  fx->stop();  // ends the emission; what is alive lives on
  EXPECT_FALSE(child->isEmitting());
  EXPECT_EQ(child->particleCount(), 7u);
  EXPECT_TRUE(child->isPlaying());

  fx->clear();
  EXPECT_EQ(fx->particleCount(), 0u);
  EXPECT_EQ(child->particleCount(), 0u);
  EXPECT_TRUE(child->isStopped());

  fx->play();
  fx->stop(true, true);  // stop and clear at once
  EXPECT_TRUE(fx->isStopped() && child->isStopped());

  fx->play(false);  // this effect alone
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_TRUE(child->isStopped());
}

TEST_F(ParticlesTest, PlayingAgainWhileEmittingChangesNothingButAfterItRestarts) {
  fx->play(false);
  run(fx, 0.5);
  fx->play(false);
  EXPECT_NEAR(fx->cycleTime(), 0.5, 1e-6);
  run(fx, 0.6);
  EXPECT_FALSE(fx->isEmitting());
  fx->play(false);
  EXPECT_TRUE(fx->isEmitting());
  EXPECT_EQ(fx->cycleTime(), 0);
}

TEST_F(ParticlesTest, WorldParticlesStayWhereTheyWereSentLocalOnesMoveWithTheNode) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    Node n("Emitter");
    auto* p = n.addComponent<ParticleSystem>();
    p->simulationSpace = space;
    p->rateOverTime = 0;
    p->bursts = {{0, 5}};
    p->startSpeed = {1, 1};
    p->coneAngle = 0;  // straight along the up axis
    p->startLifetime = {10, 10};
    n.setRotation(Quat::euler({0, 0, -90}));  // up points along +x
    p->play();
    p->simulate(0.001);  // sent out at the end of this frame
    p->simulate(0.5);
    n.setPosition({0, 10, 0});
    auto s = spritesOf(p);
    ASSERT_EQ(s.size(), 5u);
    Vec3 want = space == SimulationSpace::World ? Vec3{0.5f, 0, 0} : Vec3{0.5f, 10, 0};
    EXPECT_NEAR(distance(s[0].position, want), 0, 1e-4)
        << (space == SimulationSpace::World ? "world" : "local");
  }
}

TEST_F(ParticlesTest, GravityDragAndCollisionPlanesShapeThePath) {
  Node floor("Floor");
  floor.setPosition({0, -1, 0});
  fx->rateOverTime = 0;
  fx->bursts = {{0, 1}};
  fx->startLifetime = {10, 10};
  fx->startSpeed = {0, 0};
  fx->gravity = {0, -10, 0};
  fx->collisionPlanes = {&floor};
  fx->play(false);
  run(fx, 0.3, 0.001);
  EXPECT_NEAR(spritesOf(fx)[0].position.y, -0.45, 0.01);  // free fall: g t^2 / 2
  run(fx, 2, 0.001);
  EXPECT_NEAR(spritesOf(fx)[0].position.y, -1, 1e-4);  // resting on the floor, not through it

  // A tube of radius 0.5 round the y axis holds a particle sent sideways.
  Node tube("Tube");
  Node side("Side");
  side.setRotation(Quat::euler({0, 0, -90}));  // sends along +x
  auto* q = side.addComponent<ParticleSystem>();
  q->rateOverTime = 0;
  q->bursts = {{0, 1}};
  q->coneAngle = 0;
  q->startSpeed = {3, 3};
  q->startLifetime = {10, 10};
  q->container = &tube;
  q->containerRadius = 0.5f;
  q->play();
  run(q, 1);
  EXPECT_NEAR(spritesOf(q)[0].position.x, 0.5, 1e-4);

  // Drag of 2 per second: the speed falls to e^-2 of its start after 1 s.
  Node n("Drift");
  auto* p = n.addComponent<ParticleSystem>();
  p->rateOverTime = 0;
  p->bursts = {{0, 1}};
  p->coneAngle = 0;
  p->startSpeed = {1, 1};
  p->startLifetime = {10, 10};
  p->drag = 2;
  p->play();
  run(p, 1, 0.001);
  const double travelled = spritesOf(p)[0].position.y;  // integral of e^-2t: (1 - e^-2) / 2
  EXPECT_NEAR(travelled, (1 - std::exp(-2.0)) / 2, 0.005);
}

TEST_F(ParticlesTest, SizeAndColourFollowTheirCurvesOverTheLife) {
  fx->rateOverTime = 0;
  fx->bursts = {{0, 1}};
  fx->startLifetime = {2, 2};
  fx->startSize = {0.1f, 0.1f};
  fx->startColor = {1, 1, 1, 0.5f};
  fx->sizeOverLifetime = {{0, 1}, {1, 3}};
  fx->colorOverLifetime = {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 0}}};
  fx->play(false);
  run(fx, 0.51);  // sent out in the first frame, then a quarter of the life
  auto s = spritesOf(fx)[0];
  EXPECT_NEAR(s.size, 0.15, 1e-3);
  EXPECT_NEAR(s.color.r, 0.5, 1e-2);
  EXPECT_NEAR(s.color.g, 0.5, 1e-2);
  EXPECT_NEAR(s.color.a, 0.5, 1e-3);  // start alpha times the curve's
  run(fx, 1.0);                       // three quarters
  s = spritesOf(fx)[0];
  EXPECT_NEAR(s.color.b, 0.5, 1e-2);
  EXPECT_NEAR(s.color.a, 0.25, 1e-2);
}

TEST_F(ParticlesTest, TheSameSeedSendsTheSameParticles) {
  auto once = [](int seed) {
    Node n("E");
    auto* p = n.addComponent<ParticleSystem>();
    p->seed = seed;
    p->coneAngle = 60;
    p->startSpeed = {0.5f, 2};
    p->rateOverTime = 50;
    p->play();
    for (int i = 0; i < 30; ++i) p->simulate(1.0 / 60);
    std::vector<ParticleSystem::Sprite> s(p->particleCount());
    p->sprites(s.data(), s.size());
    return s;
  };
  auto a = once(7), b = once(7), c = once(8);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.back().position, b.back().position);
  EXPECT_NE(a.back().position, c.back().position);
}

TEST_F(ParticlesTest, MemoryIsTakenAtPlayAndTheCapIsKept) {
  fx->maxParticles = 64;
  fx->rateOverTime = 10000;
  fx->startLifetime = {5, 5};
  fx->looping = true;
  fx->play(false);
  const size_t cap = fx->capacity();
  EXPECT_EQ(cap, 64u);
  run(fx, 1);
  EXPECT_EQ(fx->particleCount(), 64u);
  EXPECT_EQ(fx->capacity(), cap);
}

}  // namespace
}  // namespace el
