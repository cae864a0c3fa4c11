// The model helpers: SlowRotation's slow turn and springy reset, LookCamera's mouse look, and
// MaterialChanger; and, on a scene built in code, the older viewer's materials, its explode to
// one height, its right-button turn and a chosen part it does not have.

#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/AppFixture.h"
#include "viewer/ExComponentSelector.h"
#include "viewer/ExViewer.h"
#include "viewer/LookCamera.h"
#include "viewer/MaterialChanger.h"
#include "viewer/SlowRotation.h"

namespace el {
namespace {

class ModelHelpersTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    scenes({{"Helpers", [this](Scene& s) { build(s); }}});
    ASSERT_TRUE(runtime().loadNow("Helpers"));
    model = findNode("Model");
    spin = model->getComponent<SlowRotation>();
    look = findNode("Eye")->getComponent<LookCamera>();
    frames(1);
  }

  void build(Scene& s) {
    Node* m = s.createRoot("Model");
    m->addComponent<SlowRotation>();
    for (const char* name : {"A", "B", "C"}) {
      Node* n = m->addChild(name);
      n->addComponent<MeshRenderer>()->primitive = Primitive::Box;
      if (std::string(name) == "B") n->setActive(false);
    }
    m->addComponent<MaterialChanger>()->material = &paint;
    s.createRoot("Eye")->addComponent<LookCamera>();
  }

  // Holds the right button and moves the mouse by (dx, dy) for one frame.
  void mouse(float dx, float dy, bool held = true) {
    runtime().post([=] {
      Input::setMouseButton(1, held);
      Input::addAxis("Mouse X", dx);
      Input::addAxis("Mouse Y", dy);
    });
    frames(1);
  }

  float degreesFrom(Vec3 euler) { return angleBetween(model->localRotation(), Quat::euler(euler)); }

  Material paint;
  Node* model = nullptr;
  SlowRotation* spin = nullptr;
  LookCamera* look = nullptr;
};

TEST_F(ModelHelpersTest, ResetLevelsTheModelKeepingItsHeadingThenTurnsOn) {
  // Enabled, it stands at its start rotation and turns at 5 degrees a second.
  EXPECT_LT(degreesFrom({0, 90 + 5.0f / 60, 0}), 0.05f);
  spin->DisableAutoRotation();
  model->setLocalEulerAngles({30, 120, 10});
  const float yaw = model->eulerAngles().y;
  spin->ResetRotation();
  wait(SlowRotation::kResetDuration);
  frames(1);  // the tween starts in the frame after the call
  EXPECT_LT(degreesFrom({0, yaw, 0}), 0.1f);
  EXPECT_TRUE(spin->autoRotate);
  wait(1);
  EXPECT_LT(degreesFrom({0, yaw + 5, 0}), 0.2f);
}

TEST_F(ModelHelpersTest, CancellingTheResetStopsTheSettleAndKeepsTheTurnAsItWas) {
  spin->DisableAutoRotation();
  model->setLocalEulerAngles({30, 120, 10});
  spin->ResetRotation();
  wait(0.3);
  spin->CancelResetRotation();
  const Quat stopped = model->localRotation();
  EXPECT_GT(degreesFrom({0, 120, 0}), 0.5f);  // stopped on its way
  wait(3);
  EXPECT_FALSE(spin->autoRotate);
  EXPECT_LT(angleBetween(model->localRotation(), stopped), 1e-3f);
}

TEST_F(ModelHelpersTest, LookPitchSaturatesAndOnlyWhileTheRightButtonIsHeld) {
  Node* eye = look->node();
  mouse(2, 1000);
  EXPECT_FLOAT_EQ(look->rotY, 89.5f);
  EXPECT_LT(angleBetween(eye->localRotation(), Quat::euler({-89.5f, 10, 0})), 0.05f);
  mouse(0, -5000);
  EXPECT_FLOAT_EQ(look->rotY, -89.5f);
  const Quat held = eye->localRotation();
  mouse(30, 30, false);  // released: the mouse moves nothing
  EXPECT_FLOAT_EQ(look->rotY, -89.5f);
  EXPECT_EQ(eye->localRotation(), held);
}

TEST_F(ModelHelpersTest, MaterialChangerReachesHiddenMeshesAndCountsThem) {
  Log::clear();
  model->getComponent<MaterialChanger>()->ChangeMaterial();
  for (const char* name : {"Model/A", "Model/B", "Model/C"})
    EXPECT_EQ(findNode(name)->getComponent<MeshRenderer>()->material.get(), &paint) << name;
  EXPECT_TRUE(logged("3 materials changed."));
}

// The older viewer on a part with a body (a unit box at the origin, its top at 0.5) and two
// components C0 and C1 resting inside it; the camera 10 units in front.
class LegacyViewerTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    scenes({{"ExplodedViewer", [this](Scene& s) { build(s); }}});
    ASSERT_TRUE(runtime().loadNow("ExplodedViewer"));
    viewer = findNode("Viewer")->getComponent<ExViewer>();
    cam = findNode("Camera");
    wait(0.6);
  }

  static Node* box(Node* parent, const std::string& name) {
    Node* n = parent->addChild(name);
    n->addChild("Mesh")->addComponent<MeshRenderer>()->primitive = Primitive::Box;
    return n;
  }

  void build(Scene& s) {
    Node* camNode = s.createRoot("Camera");
    camNode->setPosition({0, 0, -10});
    camNode->addComponent<Camera>()->fieldOfView = 50;
    content::Part part;
    part.name = "Part";
    part.preview = s.createRoot("Part");
    part.preview->addChild("Body")->addComponent<MeshRenderer>()->primitive = Primitive::Box;
    for (const char* name : {"C0", "C1"}) {
      content::Component c;
      c.name = name;
      c.preview = box(part.preview.get(), name);
      c.language = {{}, {}};
      part.subcomponents.push_back(c);
    }
    part.language = {{}, {}};
    auto* v = s.createRoot("Viewer")->addComponent<ExViewer>();
    v->parts = {part};
    v->mainMaterial = &mainMaterial;
    v->unselectedMaterial = &unselectedMaterial;
    v->cam = camNode->getComponent<Camera>();
  }

  Material* materialOf(const char* path) {
    return findNode(path)->getComponentInChildren<MeshRenderer>()->material.get();
  }

  Material mainMaterial, unselectedMaterial;
  ExViewer* viewer = nullptr;
  Node* cam = nullptr;
};

TEST_F(LegacyViewerTest, SelectionPaintsTheItemAndDimsTheRest) {
  struct Case {
    int selected;
    Material* body;
    Material* c0;
    Material* c1;
  } cases[] = {{1, &unselectedMaterial, &unselectedMaterial, &mainMaterial},
               {0, &unselectedMaterial, &mainMaterial, &unselectedMaterial},
               {-1, &mainMaterial, &mainMaterial, &mainMaterial},
               {7, &mainMaterial, &mainMaterial, &mainMaterial}};  // out of range: the part
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    viewer->ShowComponent(c.selected);
    EXPECT_EQ(materialOf("Part/Body"), c.body);
    EXPECT_EQ(materialOf("Part/C0"), c.c0);
    EXPECT_EQ(materialOf("Part/C1"), c.c1);
  }
}

TEST_F(LegacyViewerTest, ExplodeViewLiftsEveryComponentToOneHeightOverTheBody) {
  viewer->ShowComponent(1);
  wait(0.6);
  viewer->ExplodeView();
  viewer->Explode();  // refused: the part is exploding already
  wait(1.1);
  EXPECT_NEAR(findNode("Part/C0")->position().y, 50.5f, 1e-3);
  EXPECT_NEAR(findNode("Part/C1")->position().y, 50.5f, 1e-3);
  EXPECT_NEAR(cam->position().y, 50.5f, 1e-3);  // with the selected component
  EXPECT_TRUE(viewer->isExpanded);
  viewer->Collapse();
  wait(1.1);
  EXPECT_NEAR(findNode("Part/C1")->position().y, 0, 1e-3);
  EXPECT_NEAR(cam->position().y, 0, 1e-3);
}

TEST_F(LegacyViewerTest, TheRightMouseButtonTurnsTheCameraAboutTheSelection) {
  auto move = [this](bool held, float dx) {
    runtime().post([=] {
      Input::setMouseButton(1, held);
      Input::addAxis("Mouse X", dx);
    });
    frames(1);
  };
  move(true, 0);
  move(true, 30);  // 30 degrees about the camera's up axis, around the part at the origin
  EXPECT_TRUE(viewer->isRotating);
  EXPECT_NEAR(cam->position().x, -5, 1e-3);
  EXPECT_NEAR(cam->position().z, -8.660f, 1e-3);
  move(false, 0);
  EXPECT_FALSE(viewer->isRotating);
  EXPECT_NEAR(viewer->cameraDistance.x, 5, 1e-3);  // later glides keep the new offset
}

TEST_F(LegacyViewerTest, AChosenPartOutsideTheListIsReportedAndShowsNothing) {
  Prefs::SetInt("chosenPart", 3);
  ASSERT_TRUE(runtime().loadNow("ExplodedViewer"));
  viewer = findNode("Viewer")->getComponent<ExViewer>();
  frames(2);
  EXPECT_TRUE(logged("The viewer has no part 3"));
  EXPECT_FALSE(findNode("Part")->activeSelf());
  viewer->ToggleView();  // nothing to explode, and nothing breaks
  viewer->ShowComponent(0);
  frames(2);
  EXPECT_FALSE(viewer->isExpanded);
}

}  // namespace
}  // namespace el
