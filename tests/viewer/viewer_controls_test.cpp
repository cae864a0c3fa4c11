// The viewer's desktop and list controls: the mouse wheel zooms in steps a single notch shows,
// the sidebar marks the selected entry, the title names the part until it is exploded, and
// the model is framed in the free area of the screen.

#include <gtest/gtest.h>

#include "ViewerScene.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/Touch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace el {
namespace {

class ViewerControlsTest : public testing::ViewerScene {
 protected:
  void build(Scene& s) override {
    ViewerScene::build(s);
    // A selection bar on the template, and the title.
    Node* tmpl = s.find("UI/Template");
    tmpl->find("Text")->getComponent<Label>()->color = textColor;
    tmpl->addChild("Marker")->addComponent<Image>();
    tmpl->find("Marker")->setActive(false);
    auto* v = s.find("Viewer")->getComponent<ExViewer2>();
    v->titleLabel = s.find("UI")->addChild("Title")->addComponent<Label>();
  }
  void notch(float n) {
    Input::addAxis("Mouse ScrollWheel", n);
    frames(1);
  }
  Color textColor{0.05f, 0.23f, 0.4f, 1};
};

// Slow notches, a quarter of a second apart, each change the view by the step; the change is
// eased in over a few frames, not a jump, and stays within the zoom limits.
TEST_F(ViewerControlsTest, EverySlowWheelNotchZoomsByOneStep) {
  open();
  viewer->wheelStep = 5;
  ASSERT_FLOAT_EQ(camera->fieldOfView, 50);
  for (int i = 1; i <= 5; ++i) {
    notch(1);
    float first = camera->fieldOfView;
    EXPECT_LT(first, 50 - 5 * (i - 1)) << "notch " << i << " shows at once";
    EXPECT_GT(first, 50 - 5 * i) << "notch " << i << " is eased in";
    wait(0.25);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50 - 5 * i) << "notch " << i;
  }
  notch(-2);
  wait(0.5);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 35) << "towards the learner widens the view";
  notch(40);
  wait(0.5);
  EXPECT_FLOAT_EQ(camera->fieldOfView, viewer->minFOV);
  notch(-40);
  wait(0.5);
  EXPECT_FLOAT_EQ(camera->fieldOfView, viewer->maxFOV);
}

// The inspect zoom, the explode move and a pinch drive the view themselves: the wheel neither
// fights them nor springs back afterwards.
TEST_F(ViewerControlsTest, TheWheelGivesWayToTheOtherZooms) {
  open();
  camera->fieldOfView = 50;
  viewer->InspectComponent();
  notch(1);
  wait(0.6);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 20);

  notch(1);  // half-way through easing in, a pinch starts
  Touches::press(0, {100, 300});
  Touches::press(1, {200, 300});
  frames(1);
  float pinched = camera->fieldOfView;
  wait(0.3);
  EXPECT_FLOAT_EQ(camera->fieldOfView, pinched);
  Touches::release(0);
  Touches::release(1);
  frames(2);
  wait(0.3);
  EXPECT_FLOAT_EQ(camera->fieldOfView, pinched) << "the wheel's goal was dropped";
}

TEST_F(ViewerControlsTest, TheSidebarMarksTheSelectedEntryOnly) {
  open();
  auto& entries = node("UI/Sidebar")->children();
  ASSERT_EQ(entries.size(), 4u);
  auto expectMarked = [&](size_t marked) {
    for (size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i) + ", marked " + std::to_string(marked));
      bool on = i == marked;
      Label* l = entries[i]->find("Text")->getComponent<Label>();
      EXPECT_EQ(entries[i]->getComponent<Image>()->color,
                on ? viewer->selectedColor : explodeColor);
      EXPECT_EQ(l->color, on ? viewer->selectedTextColor : textColor);
      EXPECT_EQ(l->bold, on);
      EXPECT_EQ(entries[i]->find("Marker")->activeSelf(), on);
    }
  };
  expectMarked(0);
  entries[2]->getComponent<Button>()->click();
  expectMarked(2);
  wait(0.3);
  entries[3]->getComponent<Button>()->click();
  expectMarked(3);
  wait(0.3);
  entries[0]->getComponent<Button>()->click();
  expectMarked(0);
  wait(0.3);
  // A refused selection (a move still running) leaves the mark where it was.
  entries[1]->getComponent<Button>()->click();
  entries[2]->getComponent<Button>()->click();
  expectMarked(1);
}

TEST_F(ViewerControlsTest, TheTitleNamesThePartUntilItIsExploded) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    Prefs::SetInt("language", language);
    if (language == 0) copyShippedAsset("text/captions.json");
    open();
    const char* name = language ? "Blok enjin" : "Engine block";
    EXPECT_EQ(viewer->titleLabel->text, name);
    viewer->ShowComponent(1);
    wait(0.3);
    EXPECT_EQ(viewer->titleLabel->text, name) << "a selected component keeps the part's name";
    viewer->ToggleView();
    EXPECT_EQ(viewer->titleLabel->text, language ? "Paparan Leraian" : "Exploded View");
    wait(1.1);
    viewer->ToggleView();
    EXPECT_EQ(viewer->titleLabel->text, name);
    wait(1.1);
  }
}

// With a model area the view is scaled into it and centred on it: the point straight ahead of
// the camera shows at the area's centre, a point at the edge of the view at the area's edge.
TEST_F(ViewerControlsTest, TheModelIsFramedInTheModelArea) {
  open();
  Vec3 ahead = camera->node()->position() + camera->node()->forward() * 10;
  Vec2 centre{Screen::width() / 2.0f, Screen::height() / 2.0f};
  Vec2 p = camera->worldToScreenPoint(ahead);
  EXPECT_NEAR(p.x, centre.x, 0.5f);
  EXPECT_NEAR(p.y, centre.y, 0.5f);

  Node* canvas = runtime().activeScene()->createRoot("Canvas");
  canvas->addComponent<RectTransform>();
  canvas->addComponent<Canvas>();
  auto* area = canvas->addChild("Area")->addComponent<RectTransform>();
  area->setAnchors({0.3f, 0.4f}, {0.9f, 0.8f});
  area->setSizeDelta({0, 0});
  viewer->modelArea = area;
  frames(1);
  Rect r = area->screenRect();
  ASSERT_GT(r.width, 100);
  EXPECT_LT(camera->lensScale, 1);
  p = camera->worldToScreenPoint(ahead);
  EXPECT_NEAR(p.x, r.center().x, 0.5f);
  EXPECT_NEAR(p.y, r.center().y, 0.5f);
  // Screen points and rays agree: the ray through the area's centre looks straight ahead.
  Vec3 o, d;
  camera->screenPointToRay(r.center(), o, d);
  Vec3 f = camera->node()->forward();
  EXPECT_NEAR(d.x, f.x, 1e-3f);
  EXPECT_NEAR(d.y, f.y, 1e-3f);
  EXPECT_NEAR(d.z, f.z, 1e-3f);

  viewer->modelArea = nullptr;
  frames(1);
  EXPECT_FLOAT_EQ(camera->lensScale, 1);
}

}  // namespace
}  // namespace el
