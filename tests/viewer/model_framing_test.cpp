// Framing a model through the camera's lens: the envelope of a model fills a given part of the
// screen, centred in it, whichever way the model has turned about its vertical axis, and
// without moving the camera.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/AppFixture.h"
#include "viewer/ModelFraming.h"

namespace el {
namespace {

// A camera 4 units in front of a model: a tall box (1 x 3 x 1) at the origin, and a small
// cube beside it, lifted.
class ModelFramingTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    scenes({{"Framing", [this](Scene& s) { build(s); }}});
    ASSERT_TRUE(runtime().loadNow("Framing"));
    cam = findNode("Camera")->getComponent<Camera>();
    model = findNode("Model");
  }

  void build(Scene& s) {
    Node* c = s.createRoot("Camera");
    c->setPosition({0, 0.5f, -4});
    c->addComponent<Camera>()->fieldOfView = 50;
    Node* m = s.createRoot("Model");
    Node* tall = m->addChild("Tall");
    tall->setLocalScale({1, 3, 1});
    tall->addComponent<MeshRenderer>()->primitive = Primitive::Box;
    Node* cube = m->addChild("Cube");
    cube->setPosition({1.2f, 1.5f, 0});
    cube->setLocalScale({0.4f, 0.4f, 0.4f});
    cube->addComponent<MeshRenderer>()->primitive = Primitive::Box;
  }

  // The screen box of every mesh corner as the camera now shows it.
  Rect shown() const {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (MeshRenderer* r : model->getComponentsInChildren<MeshRenderer>(false)) {
      Vec3 lo, hi;
      r->localBounds(lo, hi);
      for (int i = 0; i < 8; ++i) {
        Vec2 p = cam->worldToScreenPoint(r->node()->transformPoint(
            {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }

  Camera* cam = nullptr;
  Node* model = nullptr;
};

TEST_F(ModelFramingTest, TheModelFillsTheAreaCentredInItAtEveryTurn) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  struct Case {
    const char* name;
    Rect area;
    float fill;
  } cases[] = {
      {"wide, above a panel", {0.3f * w, 0.45f * h, 0.65f * w, 0.4f * h}, 0.9f},
      {"narrow, beside a panel", {0.25f * w, 0.05f * h, 0.2f * w, 0.85f * h}, 0.9f},
      {"small corner, whole of it", {0.05f * w, 0.05f * h, 0.15f * w, 0.15f * h}, 1.0f},
  };
  Vec3 eye = cam->node()->position();
  for (const Case& c : cases) {
    for (float yaw : {0.0f, 35.0f, 90.0f, 160.0f}) {
      SCOPED_TRACE(std::string(c.name) + ", turned " + std::to_string(yaw));
      model->setRotation(Quat::euler({0, yaw, 0}));
      ModelEnvelope e =
          envelopeOf(model->getComponentsInChildren<MeshRenderer>(false), model->position());
      float k = 0;
      Vec2 shift;
      ASSERT_TRUE(fitLens(*cam, e, cam->fieldOfView, c.area, c.fill, k, shift));
      cam->lensScale = k;
      cam->lensShift = shift;
      Rect b = shown();
      EXPECT_GE(b.x, c.area.x);
      EXPECT_GE(b.y, c.area.y);
      EXPECT_LE(b.xMax(), c.area.xMax());
      EXPECT_LE(b.yMax(), c.area.yMax());
      // Big in it: the model takes a good share of the area's binding side (the envelope keeps
      // room for any turn, so a model turned edge-on takes less than all of it).
      EXPECT_GT(std::max(b.width / c.area.width, b.height / c.area.height), 0.33f * c.fill);
      EXPECT_EQ(cam->node()->position(), eye);
    }
  }
}

// A zoom (a narrower field of view than the framing's reference) enlarges the framed model
// about the area's centre, where the framing put the model's centre: every point moves away
// from it by the zoom, none slides off towards where the camera looks.
TEST_F(ModelFramingTest, AZoomClosesInOnTheFramedModel) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Rect area{0.5f * w, 0.5f * h, 0.45f * w, 0.45f * h};
  auto frameAt = [&](float fov) {
    cam->fieldOfView = fov;
    ModelEnvelope e =
        envelopeOf(model->getComponentsInChildren<MeshRenderer>(false), model->position());
    ASSERT_TRUE(fitLens(*cam, e, 50, area, 0.9f, cam->lensScale, cam->lensShift));
  };
  frameAt(50);
  Rect whole = shown();
  frameAt(20);
  Rect close = shown();
  float zoom = std::tan(25 * 3.14159265f / 180) / std::tan(10 * 3.14159265f / 180);
  Vec2 c = area.center();
  EXPECT_NEAR(close.x - c.x, zoom * (whole.x - c.x), 0.5f);
  EXPECT_NEAR(close.xMax() - c.x, zoom * (whole.xMax() - c.x), 0.5f);
  EXPECT_NEAR(close.y - c.y, zoom * (whole.y - c.y), 0.5f);
  EXPECT_NEAR(close.yMax() - c.y, zoom * (whole.yMax() - c.y), 0.5f);
}

TEST_F(ModelFramingTest, NothingToFrameOrAModelBehindTheCameraLeavesTheLensAlone) {
  Rect area{10, 10, 200, 200};
  float k = 7;
  Vec2 shift{3, 3};
  EXPECT_FALSE(fitLens(*cam, envelopeOf({}, {}), 50, area, 0.9f, k, shift));
  EXPECT_FALSE(fitLens(*cam, envelopeOf(model->getComponentsInChildren<MeshRenderer>(false), {}),
                       50, Rect{10, 10, 0, 200}, 0.9f, k, shift));
  model->setPosition({0, 0, -10});  // behind the camera
  EXPECT_FALSE(fitLens(
      *cam, envelopeOf(model->getComponentsInChildren<MeshRenderer>(false), model->position()), 50,
      area, 0.9f, k, shift));
  EXPECT_EQ(k, 7);
  EXPECT_EQ(shift, (Vec2{3, 3}));
}

}  // namespace
}  // namespace el
