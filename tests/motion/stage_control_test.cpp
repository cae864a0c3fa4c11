// The stage control and the particle chain on a small engine built in code: a stage's freeze
// comes after the listeners of its boundary (which still see the engine running), a missing
// particle master only skips the pause, and the chain from startPart 2 runs combustion,
// exhaust, intake, compression 0.8 s apart until stopAllParticle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "motion/AnimatorHelper.h"
#include "motion/ParticleController.h"
#include "motion/ParticleMaster.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el {
namespace {

class StageControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::registerAllTypes();
    Log::setEcho(false);
    Log::clear();
    clip.name = "engineAction";
    clip.length = 3.2f;
    clip.loop = true;
    const char* names[] = {"StartStroke", "HalfStroke", "OneStroke", "OneHalfStroke", "TwoStrokes"};
    for (int i = 0; i < 5; ++i) {
      AnimationEvent e;
      e.time = 0.8f * static_cast<float>(i);
      e.function = names[i];
      clip.events.push_back(e);
    }
    AnimatorLayer layer;
    layer.name = "Base";
    layer.states = {{"FullMotion", &clip, 1}};
    controller.layers = {layer};
    SceneSource src;
    src.buildList = {"Motion"};
    src.build = [this](const std::string&, Scene& s) {
      Node* engine = s.createRoot("Engine");
      engine->addComponent<Animator>()->controller = &controller;
      if (withMaster) {
        Node* fx = engine->addChild("Effects");
        for (const char* n : {"Intake", "Compress", "Combustion", "Exhaust"}) {
          auto* p = fx->addChild(n)->addComponent<ParticleSystem>();
          p->looping = false;
          p->duration = 0.5f;
        }
        fx->addComponent<ParticleMaster>();
        auto* pc = fx->addComponent<ParticleController>();
        pc->IntakePart = fx->child(0)->getComponent<ParticleSystem>();
        pc->CompressPart = fx->child(1)->getComponent<ParticleSystem>();
        pc->CombustionPart = fx->child(2)->getComponent<ParticleSystem>();
        pc->ExhaustPart = fx->child(3)->getComponent<ParticleSystem>();
      }
      engine->addComponent<AnimatorHelper>();
      return true;
    };
    rt.setSceneSource(src);
  }
  void open() {
    ASSERT_TRUE(rt.loadNow("Motion"));
    helper = findNode("Engine")->getComponent<AnimatorHelper>();
    animator = findNode("Engine")->getComponent<Animator>();
    rt.frame(kFrame);
  }
  ParticleSystem* part(int i) {
    return findNode("Engine/Effects")->child(i)->getComponent<ParticleSystem>();
  }
  void wait(double s) {
    const double end = rt.time + s - 1e-9;
    while (rt.time < end) rt.frame(kFrame);
  }
  static constexpr double kFrame = 1.0 / 60;
  bool withMaster = true;
  AnimationClip clip;
  AnimatorController controller;
  Runtime rt;
  AnimatorHelper* helper = nullptr;
  Animator* animator = nullptr;
};

TEST_F(StageControlTest, TheFreezeComesAfterTheBoundarysListenersWhoStillSeeTheEngineRunning) {
  open();
  std::vector<float> speedSeen;
  helper->OnOneHalfStroke.addListener([&] { speedSeen.push_back(animator->speed); });
  helper->OnOneHalfStroke.addListener([&] { part(3)->play(); });
  helper->SetStage(3);
  EXPECT_EQ(helper->stage, 3);
  wait(0.9);
  ASSERT_EQ(speedSeen.size(), 1u);
  EXPECT_EQ(speedSeen[0], 1);
  EXPECT_EQ(animator->speed, 0);
  EXPECT_NEAR(animator->currentState(0).normalizedTime, 0.75, 1e-6);
  EXPECT_TRUE(part(3)->isPaused()) << "started by a listener, then paused with the rest";
  // A stage that is not the one chosen passes its boundary untouched.
  helper->SetStage(2);
  helper->OnOneStroke.addListener([&] { speedSeen.push_back(animator->speed); });
  wait(0.9);
  EXPECT_EQ(animator->speed, 0);
  EXPECT_NEAR(animator->currentState(0).normalizedTime, 0.5, 1e-6);
  EXPECT_EQ(speedSeen.size(), 2u);  // the OneHalfStroke listeners did not run: it froze before
}

TEST_F(StageControlTest, WithoutAParticleMasterAFreezeOnlySkipsThePause) {
  withMaster = false;
  open();
  helper->SetStage(1);
  wait(0.9);
  EXPECT_EQ(animator->speed, 0);
  EXPECT_NEAR(animator->currentState(0).normalizedTime, 0.25, 1e-6);
  EXPECT_TRUE(Log::contains("no ParticleMaster in the scene"));
}

TEST_F(StageControlTest, TheChainFromCombustionGoesRoundEveryStrokeUntilStopped) {
  open();
  helper->SetStage(1);
  wait(0.9);  // frozen: the engine's own events start nothing now
  auto* pc = findNode("Engine/Effects")->getComponent<ParticleController>();
  pc->SetContinuous(true);
  pc->startPart = 2;
  for (int i = 0; i < 4; ++i) part(i)->stop(true, true);
  // Which effect starts in which frame, for 3.3 s.
  std::vector<std::pair<int, double>> starts;
  std::vector<bool> was(4, false);
  pc->startUp();
  const double t0 = rt.time;
  for (int f = 0; f < 200; ++f) {
    for (int i = 0; i < 4; ++i) {
      const bool now = part(i)->isPlaying();
      if (now && !was[i]) starts.push_back({i, rt.time - t0});
      was[i] = now;
    }
    rt.frame(kFrame);
  }
  ASSERT_GE(starts.size(), 5u);
  const int order[] = {2, 3, 0, 1, 2};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(starts[k].first, order[k]) << "start " << k;
    EXPECT_NEAR(starts[k].second, 0.8 * k, 1e-6) << "start " << k;
  }
  pc->stopAllParticle();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(part(i)->isStopped());
  wait(4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(part(i)->isStopped()) << "the chain ended with the stop";
  // Out of range: stopped and cleared, nothing played.
  pc->startPart = 7;
  pc->startUp();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(part(i)->isStopped());
}

}  // namespace
}  // namespace el
