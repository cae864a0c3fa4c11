// The developer diagnostics on small scenes: the smoothed frame time and its label, the tree
// printouts and their colours, their removal outside development runs, the switches and the
// test key that ends the game.
#include <gtest/gtest.h>

#include <cmath>

#include "diagnostics/FPSDisplay.h"
#include "diagnostics/HierarchyVisualiser.h"
#include "diagnostics/Switches.h"
#include "diagnostics/Tester.h"
#include "game/GameManager.h"
#include "game/GameScore.h"
#include "platform/app/Application.h"
#include "platform/render/MeshRenderer.h"
#include "support/AppFixture.h"

namespace el::diagnostics {
namespace {

class DiagnosticsTest : public el::testing::AppFixture {
 protected:
  // The build flags are static and outlive the app, so they are cleared here or the next test
  // would start with this one's.
  void TearDown() override {
    Application::setBuildFlags({});
    AppFixture::TearDown();
  }
  // Starts a scene built by `build` in a run with these flags.
  void run(BuildFlags flags, std::function<void(Scene&)> build) {
    // The flags are set before the scene loads, so components already see them when they start.
    // One frame then runs, and callers find the scene after its first update. A failed load leaves
    // only this helper, not the calling test.
    scenes({{"S", [build](Scene& s) { build(s); }}});
    Application::setBuildFlags(flags);
    ASSERT_TRUE(runtime().loadNow("S"));
    frames(1);
  }
};

TEST_F(DiagnosticsTest, TheFrameTimeIsAnAverageWeighingEachFrameOneTenth) {
  FPSDisplay d;
  for (int n = 1; n <= 40; ++n) {
    d.addFrame(0.020f);
    // The average starts at 0 and moves a tenth of the way to each new frame, so after n frames of
    // 20 ms it is 20 * (1 - 0.9^n): 2 ms after the first and about 18.56 after 25. The gap is 20 *
    // 0.9^n, which is 1.05 ms at n = 28 and 0.94 at n = 29, hence the two bounds below.
    const double expected = 20 * (1 - std::pow(0.9, n));
    EXPECT_NEAR(d.deltaTime * 1000, expected, 1e-3) << n;
    if (n == 25) {
      EXPECT_NEAR(d.deltaTime * 1000, 18.6, 0.05);
    }
    if (n >= 29) {
      EXPECT_LT(20 - d.deltaTime * 1000, 1) << n;
    }
    if (n == 28) {
      EXPECT_GT(20 - d.deltaTime * 1000, 1);
    }
  }
  // 1 / 0.0167 is 59.9, shown rounded as 60.
  d.deltaTime = 0.0167f;
  EXPECT_EQ(d.text(), "16.7 ms (60 fps)");
  // Before any frame the average is 0, and the rate has to print as a word instead of failing on
  // the division.
  d.deltaTime = 0;
  EXPECT_EQ(d.text(), "0.0 ms (Infinity fps)");
  // Both sizes fit two hundredths of the screen height, rounded down: 21.6 gives 21 and 14.4 gives
  // 14.
  EXPECT_EQ(FPSDisplay::fontSizeFor(1080), 21);
  EXPECT_EQ(FPSDisplay::fontSizeFor(720), 14);
}

TEST_F(DiagnosticsTest, TheLabelShowsTheAverageOfTheFramesRun) {
  FPSDisplay* d = nullptr;
  run({false, true, false}, [&](Scene& s) {
    Node* n = s.createRoot("Fps");
    n->addComponent<Label>();
    d = n->addComponent<FPSDisplay>();
    d->textColor = Color{1, 0, 0, 1};
  });
  frames(200);  // the average has come within a hundredth of the frame time
  auto* l = d->node()->getComponent<Label>();
  EXPECT_EQ(l->text, "16.7 ms (60 fps)");
  EXPECT_EQ(l->color.r, 1);
  EXPECT_EQ(l->alignment, TextAlign::TopLeft);
}

TEST_F(DiagnosticsTest, TheTreePrintsParentsBeforeChildrenIndentedByDepth) {
  HierarchyVisualiser* h = nullptr;
  RendererVisualizer* r = nullptr;
  Node* a1 = nullptr;
  // The tree is root, then a with its child a1, then b, which is switched off. Both printers stand
  // on a node outside this tree, so their own labels do not appear in the expected text.
  run({false, true, false}, [&](Scene& s) {
    Node* root = s.createRoot("root");
    Node* a = root->addChild("a");
    a1 = a->addChild("a1");
    root->addChild("b")->setActive(false);
    a1->addComponent<MeshRenderer>();
    Node* out = s.createRoot("Out");
    h = out->addComponent<HierarchyVisualiser>();
    h->root = root;
    h->label = out->addChild("L1")->addComponent<Label>();
    h->enabledColor = {1, 1, 1, 1};
    h->disabledColor = {1, 0, 0, 1};
    h->enabledButInactiveColor = {0, 0, 1, 1};
    r = out->addComponent<RendererVisualizer>();
    r->root = root;
    r->label = out->addChild("L2")->addComponent<Label>();
    r->meshEnabledColor = {0, 1, 0, 1};
    r->meshDisabledColor = {0, 0, 0, 1};
  });
  EXPECT_EQ(h->label->text,
            "<color=#FFFFFFFF>root</color>\n"
            "<color=#FFFFFFFF>    a</color>\n"
            "<color=#FFFFFFFF>        a1</color>\n"
            "<color=#FF0000FF>    b</color>\n");
  // The 25 characters before the name are the 17 of the colour tag and 8 spaces, four for each of
  // the two levels.
  EXPECT_EQ(r->label->text.substr(r->label->text.find("a1") - 25, 25), "<color=#00FF00FF>        ");
  // A mesh on a node that is not active in the tree: halfway between the two colours.
  a1->parent()->setActive(false);
  // Printed by hand, so the new state shows without waiting for a refresh.
  h->DisplayHierarchy();
  r->DisplayHierarchy();
  // Node a is switched off itself and takes the disabled colour. Its child a1 is still on but has
  // an inactive parent, so it takes the third colour.
  EXPECT_NE(h->label->text.find("<color=#FF0000FF>    a</color>"), std::string::npos);
  EXPECT_NE(h->label->text.find("<color=#0000FFFF>        a1</color>"), std::string::npos);
  // Halfway between green 1 and green 0 is 0.5, written as 80 in hex.
  EXPECT_NE(r->label->text.find("<color=#008000FF>        a1</color>"), std::string::npos);
  // A renderer that is itself disabled gets the plain disabled colour, with no mixing, although
  // its node is inactive too.
  a1->getComponent<MeshRenderer>()->setEnabled(false);
  r->DisplayHierarchy();
  EXPECT_NE(r->label->text.find("<color=#000000FF>        a1</color>"), std::string::npos);
}

TEST_F(DiagnosticsTest, TheWholeSceneCanBeTheRootAndTheListRefreshes) {
  HierarchyVisualiser* h = nullptr;
  run({false, true, false}, [&](Scene& s) {
    s.createRoot("First");
    Node* out = s.createRoot("Out");
    h = out->addComponent<HierarchyVisualiser>();
    h->sceneIsRoot = true;
    h->updateRate = 0.5f;
    h->label = out->addComponent<Label>();
  });
  // The list holds both roots, including the node that carries the printer.
  EXPECT_EQ(h->rootObjects.size(), 2u);
  EXPECT_NE(h->label->text.find("First"), std::string::npos);
  h->rootObjects.front()->setName("Renamed");
  // Slightly longer than the update rate of 0.5 s, so at least one refresh falls within the wait.
  wait(0.6);
  EXPECT_NE(h->label->text.find("Renamed"), std::string::npos);
}

// Debug builds are development builds whatever the command line says.
bool releaseRunsPossible() {
  // Clears the flags and asks whether the run still counts as development, which then can only
  // come from the build itself. The flags are left cleared, so callers set their own afterwards,
  // as run() does.
  Application::setBuildFlags({});
  const bool possible = !Application::isDevelopmentBuild();
  Application::setBuildFlags({});
  return possible;
}

TEST_F(DiagnosticsTest, OutsideDevelopmentRunsThePrintoutsRemoveThemselves) {
  if (!releaseRunsPossible()) GTEST_SKIP() << "a debug build is always a development build";
  // A Ref turns false once its node is gone, whereas a raw pointer would dangle. The label stands
  // on a node of its own so that it can still be read after the printers have removed theirs.
  Ref<Node> out;
  Label* l = nullptr;
  run({false, false, false}, [&](Scene& s) {
    Node* n = s.createRoot("Out");
    l = s.createRoot("Label")->addComponent<Label>();
    n->addComponent<RendererVisualizer>()->label = l;
    n->addComponent<HierarchyVisualiser>()->label = l;
    out = n;
  });
  frames(1);
  EXPECT_FALSE(out);
  EXPECT_EQ(l->text, "");
}

TEST_F(DiagnosticsTest, TheSwitchesActOnceByHowTheAppRuns) {
  struct Case {
    BuildFlags flags;
    bool debugShown, editShown, playShown, kept;
  };
  const Case cases[] = {
      {{false, false, false}, false, true, false, false},
      {{false, true, false}, true, true, false, false},
      {{true, true, false}, true, true, false, true},
  };
  for (const Case& c : cases) {
    if (!c.flags.development && !releaseRunsPossible())
      continue;  // debug builds are development builds
    Node *debug = nullptr, *edit = nullptr, *play = nullptr;
    Ref<Node> removable;
    run(c.flags, [&](Scene& s) {
      debug = s.createRoot("Debug");
      edit = s.createRoot("Edit");
      // Starts switched off, so finding it on later proves that the component turned it on.
      edit->setActive(false);
      play = s.createRoot("Play");
      s.createRoot("D")->addComponent<DebugOnlyObjects>()->objects = {debug};
      s.createRoot("H")->addComponent<HideDuringEditMode>()->nodes = {edit};
      s.createRoot("P")->addComponent<DisableOnPlay>()->objects = {play};
      Node* r = s.createRoot("R");
      r->addComponent<RemoveFromBuild>();
      removable = r;
    });
    frames(1);
    EXPECT_EQ(debug->activeSelf(), c.debugShown);
    EXPECT_EQ(edit->activeSelf(), c.editShown);
    EXPECT_EQ(play->activeSelf(), c.playShown);
    EXPECT_EQ(bool(removable), c.kept);
    // Ends this round's app, so the next flags meet a fresh one. After the last round none is
    // left, which the check below the loop relies on.
    app_.reset();
  }
  EXPECT_TRUE(isRunning() == false) << "no app now";
}

TEST_F(DiagnosticsTest, TheTestKeyEndsTheGameWithARandomScore) {
  game::GameManager* m = nullptr;
  int completed = 0;
  run({false, true, false}, [&](Scene& s) {
    Node* g = s.createRoot("Game");
    m = g->addComponent<game::GameManager>();
    auto* t = g->addComponent<Tester>();
    t->manager = m;
    t->key = "k";
  });
  m->onGameComplete.addListener([&] { ++completed; });
  // The key change is posted to the runtime and takes effect with the frame run next. Press and
  // release get a frame each, so the two can be told apart.
  runtime().post([] { Input::setKey("k", true); });
  frames(1);
  EXPECT_EQ(completed, 0) << "on release, not on press";
  runtime().post([] { Input::setKey("k", false); });
  frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(game::GameManager::isCompleted);
  // The score is random, so just its range can be checked. The lower bound of 1 still tells it
  // from a game that ended without a score.
  EXPECT_GE(game::GameScore::score(), 1);
  EXPECT_LE(game::GameScore::score(), 99999999);
}

}  // namespace
}  // namespace el::diagnostics
