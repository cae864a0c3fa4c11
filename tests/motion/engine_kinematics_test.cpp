// The shipped engine of the "Motion" scene, moved by its own clip: the piston stands where the
// slider-crank relation puts it, each valve is off its seat only during its own stroke, the
// spark shows at the end of compression, and the gas of each stroke stays in the cylinder.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/App.h"
#include "motion/AnimatorHelper.h"
#include "motion/SliderCrank.h"
#include "motion/ValveCam.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/store/Settings.h"

namespace el {
namespace {

// From the part models: crank pin 1 is 0.045 from the crankshaft's axis (models/crankshaft.json)
// and the rod's eyes are 0.2 apart (models/connecting_rod.json).
constexpr double kThrow = 0.045, kRod = 0.2;

class ShippedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    app::registerAllTypes();
    Prefs::DeleteAll();
    content = std::make_unique<Content>(ENGINELAB_SOURCE_ASSETS);
    setCurrentContent(content.get());
    runtime = std::make_unique<Runtime>();
    runtime->setSceneSource(content->sceneSource());
    ASSERT_TRUE(runtime->loadNow("Motion"))
        << (Log::lines().empty() ? "" : Log::lines().back().text);
    engine = findNode("Engine");
    ASSERT_TRUE(engine);
    animator = engine->getComponent<Animator>();
    crank = engine->getComponent<SliderCrank>();
    intake = findNode("Engine/IntakeValve")->getComponent<ValveCam>();
    exhaust = findNode("Engine/ExhaustValve")->getComponent<ValveCam>();
    ASSERT_TRUE(animator && crank && intake && exhaust);
    runtime->frame(1.0 / 60);
  }
  void TearDown() override {
    runtime.reset();
    setCurrentContent(nullptr);
  }
  // Poses the engine at `phase` of the cycle (0..1) without calling the clip's events.
  void pose(double phase) {
    animator->speed = 0;
    animator->play("FullMotion", 0, static_cast<float>(phase));
    animator->update(0);
  }
  double pinHeight() {
    Node* pin = findNode("Engine/Piston/GudgeonPin");
    Node* shaft = findNode("Engine/Crankshaft");
    return pin->position().y - shaft->position().y;
  }

  std::unique_ptr<Content> content;
  std::unique_ptr<Runtime> runtime;
  Node* engine = nullptr;
  Animator* animator = nullptr;
  SliderCrank* crank = nullptr;
  ValveCam *intake = nullptr, *exhaust = nullptr;
};

TEST_F(ShippedEngine, ThePistonFollowsTheSliderCrankRelation) {
  pose(0);
  EXPECT_NEAR(crank->crankThrow(), kThrow, 1e-5);
  EXPECT_NEAR(crank->rodLength(), kRod, 1e-5);
  // The crank turns twice in a cycle: phase p is a crank angle of 720 p degrees.
  for (double degrees : {0.0, 30.0, 90.0, 135.0, 180.0, 250.0, 360.0, 450.0, 540.0, 700.0}) {
    pose(degrees / 720);
    const double a = degrees * M_PI / 180;
    const double want =
        kThrow * std::cos(a) + std::sqrt(kRod * kRod - std::pow(kThrow * std::sin(a), 2));
    EXPECT_NEAR(pinHeight(), want, 2e-5) << degrees << " degrees of crank";
  }
  // Top dead centre at the start and in the middle of the cycle, bottom at its quarter points.
  pose(0.5);
  EXPECT_NEAR(pinHeight(), kThrow + kRod, 2e-5);
  pose(0.75);
  EXPECT_NEAR(pinHeight(), kRod - kThrow, 2e-5);
}

TEST_F(ShippedEngine, TheRodJoinsTheCrankPinToThePistonPin) {
  for (double degrees : {0.0, 60.0, 100.0, 200.0, 300.0}) {
    pose(degrees / 720);
    Vec3 pin = findNode("Engine/Crankshaft/CrankPins/CrankPin1")->position();
    Vec3 gudgeon = findNode("Engine/Piston/GudgeonPin")->position();
    EXPECT_NEAR(distance(findNode("Engine/ConnectingRod/BearingShells")->position(), pin), 0, 1e-4)
        << degrees;
    EXPECT_NEAR(distance(findNode("Engine/ConnectingRod/SmallEndBush")->position(), gudgeon), 0,
                1e-4)
        << degrees;
  }
}

TEST_F(ShippedEngine, EachValveIsOpenOnlyInItsOwnStroke) {
  double intakeMost = 0, exhaustMost = 0;
  // Every 2 degrees of crank, the boundaries included.
  for (int d = 0; d <= 720; d += 2) {
    pose(d / 720.0);
    const bool inIntake = d > 0 && d<180, inExhaust = d> 540 && d < 720;
    EXPECT_EQ(intake->isOpen(), inIntake) << d << " degrees: intake lift " << intake->lift();
    EXPECT_EQ(exhaust->isOpen(), inExhaust) << d << " degrees: exhaust lift " << exhaust->lift();
    intakeMost = std::max<double>(intakeMost, intake->lift());
    exhaustMost = std::max<double>(exhaustMost, exhaust->lift());
    // The valve itself moves by its lift, off its seat.
    const double drop = 0.465 - 0.0447 - findNode("Engine/IntakeValve/Valve")->position().y;
    EXPECT_NEAR(drop, intake->lift(), 1e-5) << d;
  }
  EXPECT_NEAR(intakeMost, 0.02, 1e-4);  // full lift in the middle of the stroke
  EXPECT_NEAR(exhaustMost, 0.02, 1e-4);
}

TEST_F(ShippedEngine, TheSparkShowsOnlyAtTheEndOfCompression) {
  // It fires a little before top dead centre (360 degrees) and dies out early in the power stroke.
  bool atTop = false;
  for (int d = 0; d < 720; d += 3) {
    pose(d / 720.0);
    const bool lit = findNode("Engine/SparkGlow")->activeSelf();
    if (lit) {
      EXPECT_TRUE(d >= 340 && d <= 390) << "lit at " << d << " degrees";
    }
    if (d == 360) atTop = lit;
  }
  EXPECT_TRUE(atTop);
}

TEST_F(ShippedEngine, TheGasOfEachStrokeStaysBetweenTheCrownAndTheRoof) {
  auto* helper = engine->getComponent<AnimatorHelper>();
  ASSERT_TRUE(helper);
  const char* gases[] = {"Engine/Effects/Intake", "Engine/Piston/CompressionGas",
                         "Engine/Effects/Combustion"};
  for (int stage = 1; stage <= 3; ++stage) {
    helper->SetStage(stage);
    auto* gas = findNode(gases[stage - 1])->getComponent<ParticleSystem>();
    double seen = 0;
    for (int f = 0; f < 45; ++f) {
      runtime->frame(1.0 / 60);
      const float crown = findNode("Engine/Piston/CrownPlane")->position().y;
      const float roof = findNode("Engine/Cylinder/Roof")->position().y;
      std::vector<ParticleSystem::Sprite> s(gas->particleCount());
      s.resize(gas->sprites(s.data(), s.size()));
      for (auto& p : s) {
        EXPECT_GE(p.position.y, crown - 1e-4) << gases[stage - 1] << " below the crown";
        EXPECT_LE(p.position.y, roof + 1e-4) << gases[stage - 1] << " above the roof";
        EXPECT_LT(std::hypot(p.position.x, p.position.z), 0.085)
            << gases[stage - 1] << " outside the bore";
      }
      seen = std::max(seen, double(s.size()));
    }
    EXPECT_GT(seen, 20) << gases[stage - 1] << " sent out no gas";
  }
}

}  // namespace
}  // namespace el
