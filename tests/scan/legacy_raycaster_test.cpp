// The older scanner's component selection on a small scene: a camera at the origin looking along
// +z and a part 5 m ahead with two selectable components (A in the middle, B 2 m to its right),
// an untagged node with a collider (Plain, 2 m left) and a collider with no parent (Loose, 2 m
// up). Aiming moves the reticle; a fixed step casts through it.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scan/MarkerHandler.h"
#include "scan/MultiRaycaster.h"
#include "scan/RaycasterActivator.h"

namespace el {
namespace {

class LegacyRaycasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    rt.setSceneSource({{"S"}, [](const std::string&, Scene&) { return true; }});
    rt.setScreenSize(1000, 1000);
    ASSERT_TRUE(rt.loadNow("S"));
    Scene& s = *rt.activeScene();
    s.createRoot("Camera")->addComponent<Camera>()->fieldOfView = 90;  // 100 px a metre at 5 m
    Node* ui = s.createRoot("UI");
    ui->addComponent<RectTransform>();
    ui->addComponent<Canvas>()->referenceResolution = {1000, 1000};  // a unit a pixel
    Node* r = ui->addChild("Reticle");
    reticle = r->addComponent<RectTransform>();
    reticle->setAnchorMin({0.5f, 0.5f});
    reticle->setAnchorMax({0.5f, 0.5f});
    reticle->setSizeDelta({10, 10});
    name = ui->addChild("Name")->addComponent<Label>();
    name->setText("start");

    Node* scanner = s.createRoot("Scanner");
    handler = scanner->addComponent<MarkerHandler>();
    handler->partNameText = name;
    handler->parts.resize(1);
    handler->parts[0].name = "Whole";
    preview = s.createRoot("Preview");
    handler->parts[0].preview = preview;
    handler->partID = 0;

    Node* part = s.createRoot("Part");
    part->setLocalPosition({0, 0, 5});
    raycaster = part->addComponent<MultiRaycaster>();
    raycaster->reticle = reticle;
    raycaster->defaultItem = part;
    raycaster->markerHandler = handler;
    raycaster->highlightedMaterial = &highlighted;
    raycaster->selectableMaterial = &selectable;
    a = component(part, "A", {0, 0, 0});
    b = component(part, "B", {2, 0, 0});
    Node* plain = part->addChild("Plain");
    plain->setLocalPosition({-2, 0, 0});
    plain->addChild("Hit")->addComponent<BoxCollider>();
    Node* loose = s.createRoot("Loose");
    loose->setLocalPosition({0, 2, 5});
    loose->addComponent<BoxCollider>();
    aim(4, 4);  // beside everything
    Log::clear();
  }
  void TearDown() override { rt.shutdown(); }

  RaycasterActivator* component(Node* part, const char* n, Vec3 at) {
    Node* c = part->addChild(n);
    c->setTag("component");
    c->setLocalPosition(at);
    c->addComponent<MeshRenderer>()->primitive = Primitive::Box;
    c->addChild("Hit")->addComponent<BoxCollider>();
    auto* act = c->addComponent<RaycasterActivator>();
    act->partName = n;
    act->modelView = rt.activeScene()->createRoot(std::string(n) + "View");
    act->modelView->setActive(false);
    return act;
  }
  // Aims at metres (x, y) across the part's plane and runs a fixed step.
  void aim(float x, float y) {
    reticle->setAnchoredPosition({x * 100, y * 100});
    step();
  }
  void step() {
    for (int i = 0; i < 3; ++i) rt.frame(1.0 / 60);  // at least one fixed step of 0.02 s
  }
  Material* materialOf(RaycasterActivator* act) {
    return act->node()->getComponent<MeshRenderer>()->material.get();
  }

  Runtime rt;
  Material highlighted, selectable;
  RectTransform* reticle = nullptr;
  Label* name = nullptr;
  MarkerHandler* handler = nullptr;
  MultiRaycaster* raycaster = nullptr;
  RaycasterActivator *a = nullptr, *b = nullptr;
  Node* preview = nullptr;
};

TEST_F(LegacyRaycasterTest, CollidersOfNoComponentChangeNothing) {
  // Untagged parent, and no parent at all; first with the whole part, then with A chosen.
  for (bool afterA : {false, true}) {
    if (afterA) aim(0, 0);
    const int count = raycaster->counter;
    const std::string shown = name->text;
    for (auto [x, y] : {std::pair{-2.0f, 0.0f}, std::pair{0.0f, 2.0f}}) {
      aim(x, y);
      EXPECT_EQ(raycaster->counter, count) << x << "," << y;
      EXPECT_EQ(name->text, shown);
      EXPECT_EQ(raycaster->defaultItemIsSelected, !afterA);
    }
  }
}

TEST_F(LegacyRaycasterTest, EachNewComponentCountsOnceAndIsListedOnce) {
  aim(0, 0);
  aim(0.1f, 0);  // A again, in the next step
  EXPECT_EQ(raycaster->counter, 1);
  aim(2, 0);
  EXPECT_EQ(name->text, "B");
  EXPECT_TRUE(b->modelView->activeSelf());
  EXPECT_FALSE(a->modelView->activeSelf());
  EXPECT_EQ(materialOf(a), &selectable);
  EXPECT_EQ(materialOf(b), &highlighted);
  aim(0, 0);
  EXPECT_EQ(raycaster->counter, 3);
  ASSERT_EQ(raycaster->activators.size(), 2u);
  EXPECT_EQ(raycaster->activators[0].get(), a);
  EXPECT_EQ(raycaster->activators[1].get(), b);
  EXPECT_EQ(name->text, "A");
  EXPECT_FALSE(preview->activeSelf()) << "the whole part's preview gives way";
  EXPECT_TRUE(Log::contains("Counter:3"));
}

TEST_F(LegacyRaycasterTest, AimingAtNothingReturnsToTheWholePartOnce) {
  aim(2, 0);
  aim(0, 0);
  aim(4, 4);
  EXPECT_TRUE(raycaster->defaultItemIsSelected);
  EXPECT_EQ(name->text, "Whole");
  EXPECT_TRUE(preview->activeSelf());
  EXPECT_FALSE(a->modelView->activeSelf());
  EXPECT_FALSE(b->modelView->activeSelf());
  EXPECT_EQ(materialOf(a), &highlighted) << "the whole part, its components included";
  EXPECT_EQ(raycaster->currentHitNode.get(), raycaster->node());
  // Repeated empty casts change nothing: a label changed meanwhile stays.
  name->setText("other");
  aim(4, 3);
  EXPECT_EQ(name->text, "other");
  // And the last component counts as new again.
  aim(0, 0);
  EXPECT_EQ(raycaster->counter, 3);
  EXPECT_EQ(name->text, "A");
}

TEST_F(LegacyRaycasterTest, APartPutAwayTakesItsComponentsViewAndComesBackWhole) {
  aim(2, 0);
  raycaster->node()->setActive(false);  // its marker lost, or another part's found
  EXPECT_FALSE(b->modelView->activeSelf());
  EXPECT_TRUE(raycaster->defaultItemIsSelected);
  raycaster->node()->setActive(true);
  aim(2, 0);
  EXPECT_EQ(raycaster->counter, 2) << "aimed at again, the component is chosen anew";
  EXPECT_TRUE(b->modelView->activeSelf());
}

TEST_F(LegacyRaycasterTest, AScannerShowingNoPartIsNotReadOutsideItsTable) {
  handler->partID = 7;  // a marker beyond the table
  aim(0, 0);
  aim(4, 4);
  EXPECT_EQ(name->text, "A") << "nothing to go back to: the texts stay";
}

}  // namespace
}  // namespace el
