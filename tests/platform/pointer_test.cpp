// The UI's hit test and the clicks a pointer makes through it: what a press at a screen point
// lands on, for the mouse, touches and scripts alike.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/PointerEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace el {
namespace {

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    PointerEvents::reset();
    rt.setSceneSource({{"S"}, [](const std::string&, Scene&) { return true; }});
    rt.setScreenSize(400, 300);
    ASSERT_TRUE(rt.loadNow("S"));
    canvasNode = canvasAt(0);
  }
  void TearDown() override { PointerEvents::reset(); }
  Node* canvasAt(int order) {
    Node* n = rt.activeScene()->createRoot("Canvas");
    n->addComponent<RectTransform>();
    auto* c = n->addComponent<Canvas>();
    c->referenceResolution = {400, 300};
    c->sortingOrder = order;
    c->fitScreen();
    return n;
  }
  // A picture anchored at the lower-left corner of its parent: x, y, w, h in pixels.
  Node* picture(Node* parent, const char* name, float x, float y, float w, float h) {
    Node* n = parent->addChild(name);
    auto* r = n->addComponent<RectTransform>();
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setAnchoredPosition({x, y});
    r->setSizeDelta({w, h});
    n->addComponent<Image>();
    return n;
  }
  Button* button(Node* parent, const char* name, float x, float y, float w, float h, int& clicks) {
    auto* b = picture(parent, name, x, y, w, h)->addComponent<Button>();
    b->onClick.addListener([&clicks] { ++clicks; });
    return b;
  }
  void tap(Vec2 p, int pointer = 0) {
    PointerEvents::press(pointer, p);
    PointerEvents::release(pointer, p);
  }
  Runtime rt;
  Node* canvasNode = nullptr;
};

TEST_F(PointerTest, AClosedPanelDrawnLastCatchesNoPress) {
  int home = 0, close = 0;
  button(canvasNode, "Home", 10, 10, 100, 50, home);
  // The settings panel, closed: scaled to nothing, its close button inside it, drawn last.
  Node* panel = picture(canvasNode, "Panel", 50, 50, 300, 200);
  button(panel, "Close", 250, 150, 40, 40, close);
  panel->setLocalScale({0, 0, 0});
  EXPECT_EQ(raycastTargetAt({20, 20})->name(), "Home");
  tap({20, 20});
  EXPECT_EQ(home, 1);
  EXPECT_EQ(close, 0);
  EXPECT_EQ(raycastTargetAt({200, 200}), nullptr) << "no point is inside a rect of no area";

  panel->setLocalScale({1, 1, 1});  // open: now it is on top where it lies
  tap({60 + 250, 60 + 150});
  EXPECT_EQ(close, 1);
  EXPECT_EQ(raycastTargetAt({60, 60})->name(), "Panel");
}

TEST_F(PointerTest, TheRectsThatContainAPoint) {
  Node* n = picture(canvasNode, "R", 100, 100, 100, 50);
  auto* r = rectOf(n);
  const struct {
    const char* what;
    Vec3 scale;
    float turn;  // degrees about the rect's lower-left corner
    Vec2 sizeDelta;
    Vec2 point;
    bool inside;
  } cases[] = {
      {"inside", {1, 1, 1}, 0, {100, 50}, {150, 120}, true},
      {"on its edge", {1, 1, 1}, 0, {100, 50}, {200, 150}, true},
      {"just outside", {1, 1, 1}, 0, {100, 50}, {201, 120}, false},
      {"mirrored", {-1, 1, 1}, 0, {100, 50}, {50, 120}, true},
      {"mirrored, where it was", {-1, 1, 1}, 0, {100, 50}, {150, 120}, false},
      {"turned a quarter", {1, 1, 1}, 90, {100, 50}, {80, 150}, true},
      {"turned, where it was", {1, 1, 1}, 90, {100, 50}, {180, 120}, false},
      {"scaled to nothing", {0, 0, 0}, 0, {100, 50}, {100, 100}, false},
      {"squashed flat", {1, 0, 1}, 0, {100, 50}, {150, 100}, false},
      {"no width", {1, 1, 1}, 0, {0, 50}, {100, 120}, false},
  };
  for (const auto& c : cases) {
    n->setLocalScale(c.scale);
    n->setLocalEulerAngles({0, 0, c.turn});
    r->setSizeDelta(c.sizeDelta);
    EXPECT_EQ(rectContains(*r, c.point), c.inside) << c.what;
  }
}

TEST_F(PointerTest, APressClicksTheButtonItLandsOnWhenTheReleaseLandsThereToo) {
  int a = 0, b = 0;
  Button* first = button(canvasNode, "A", 0, 0, 100, 100, a);
  button(canvasNode, "B", 200, 0, 100, 100, b);
  picture(first->node(), "Icon", 10, 10, 20, 20);  // a picture on a button presses the button
  tap({15, 15});
  EXPECT_EQ(a, 1);
  PointerEvents::press(0, {50, 50});
  PointerEvents::release(0, {250, 50});  // slid off onto another button
  EXPECT_EQ(a + b, 1);
  PointerEvents::press(0, {50, 50});
  PointerEvents::press(0, {250, 50});  // the release of the first press was lost
  PointerEvents::release(0, {250, 50});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // Two fingers at once, each its own press.
  PointerEvents::press(0, {50, 50});
  PointerEvents::press(1, {250, 50});
  PointerEvents::release(1, {250, 50});
  PointerEvents::release(0, {50, 50});
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}

TEST_F(PointerTest, WhatStandsInTheWayOfAPress) {
  int under = 0;
  Button* b = button(canvasNode, "Under", 0, 0, 200, 200, under);
  Node* cover = picture(canvasNode, "Cover", 150, 150, 100, 100);
  Node* above = canvasAt(5);  // a canvas of a higher order is drawn over this one
  Node* sheet = picture(above, "Sheet", 0, 0, 50, 50);
  EXPECT_EQ(raycastTargetAt({175, 175}), cover);
  EXPECT_EQ(buttonAt({175, 175}), nullptr) << "a target without a button swallows the press";
  EXPECT_EQ(raycastTargetAt({20, 20}), sheet);
  EXPECT_EQ(buttonAt({100, 100}), b);
  cover->getComponent<Image>()->raycastTarget = false;
  sheet->addComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(buttonAt({175, 175}), b);
  EXPECT_EQ(buttonAt({20, 20}), b);
  b->interactable = false;
  EXPECT_EQ(buttonAt({100, 100}), nullptr);
  b->interactable = true;
  b->node()->addComponent<CanvasGroup>()->interactable = false;
  tap({100, 100});
  EXPECT_EQ(under, 0);
}

// A drag area on a button: what the area takes drags from.
class DragCount : public Component, public DragHandler {
  EL_TYPE(DragCount)
 public:
  int begun = 0, ended = 0;
  float moved = 0;
  void OnBeginDrag(const PointerEvent&) override { ++begun; }
  void OnDrag(const PointerEvent& e) override { moved += e.delta.x; }
  void OnEndDrag(const PointerEvent&) override { ++ended; }
};

// A pointer that does not click (the mouse's right button) drags as any pointer does, and its
// press and release on a button click nothing.
TEST_F(PointerTest, ADragOnlyPointerDragsAndClicksNothing) {
  int clicks = 0;
  Button* b = button(canvasNode, "B", 0, 0, 200, 200, clicks);
  auto* drags = b->node()->addComponent<DragCount>();
  PointerEvents::press(-1, {50, 50}, false);
  PointerEvents::release(-1, {50, 50});
  EXPECT_EQ(clicks, 0) << "a tap of the right button";
  PointerEvents::press(-1, {50, 50}, false);
  PointerEvents::move(-1, {80, 50});
  PointerEvents::move(-1, {90, 50});
  PointerEvents::release(-1, {90, 50});
  EXPECT_EQ(drags->begun, 1);
  EXPECT_EQ(drags->ended, 1);
  EXPECT_FLOAT_EQ(drags->moved, 40);
  EXPECT_EQ(clicks, 0);
  tap({50, 50});
  EXPECT_EQ(clicks, 1) << "the left button still clicks";
}

}  // namespace
}  // namespace el
