// The touch-selection facility on a small scene (a camera at the origin looking along +z, boxes
// in front of it): selecting and deselecting by touch, taps, dragging in the view plane, drops
// on what is under the finger, the screen query's rules, the events bound in content and the
// spawner.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchSelection.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace el {
namespace {

// Takes drops and touch events, and records them.
class Catcher final : public Component, public DropHandler, public TouchOperations {
  EL_TYPE(Catcher)

 public:
  std::vector<std::pair<Node*, Vec2>> drops;
  std::vector<std::string> seen;
  void HandleDrop(Node* dropped, const Finger& f) override {
    drops.push_back({dropped, f.screenPosition});
  }
  void describeTouchOperations(TouchMethods& m) override {
    m("Take", this, &Catcher::Take);
    m("Follow", this, &Catcher::Follow);
  }
  void describeMethods(Methods& m) override { m("Plain", this, &Catcher::Plain); }
  void Take(Selectable* s) {
    seen.push_back("take " + (s ? s->node()->name() : std::string("none")));
  }
  void Follow(const Finger& f) {
    seen.push_back("finger " + std::to_string(int(f.screenPosition.x)));
  }
  void Plain() { seen.push_back("plain"); }
};

class TouchSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    Input::reset();
    registerPlatformTypes();  // the spawner copies registered types only
    rt.setSceneSource({{"S"}, [](const std::string&, Scene&) { return true; }});
    rt.setScreenSize(1000, 1000);
    ASSERT_TRUE(rt.loadNow("S"));
    Node* cam = rt.activeScene()->createRoot("Camera");
    cam->addComponent<Camera>()->fieldOfView = 90;  // at depth d the screen spans 2d
    Node* sel = rt.activeScene()->createRoot("Selector");
    selector = sel->addComponent<TouchSelector>();
    selector->onSelected.addListener(
        [this](Selectable* s) { events.push_back("selected " + s->node()->name()); });
    selector->onDeselected.addListener(
        [this](Selectable* s) { events.push_back("deselected " + s->node()->name()); });
    selector->onSelectedTapped.addListener(
        [this](Selectable* s) { events.push_back("tapped " + s->node()->name()); });
    selector->onFingerUpdate.addListener([this](const Finger&) { ++updates; });
    frame();
  }
  void TearDown() override {
    rt.shutdown();  // while the listeners' records still exist
    Input::reset();
  }

  // A unit box at (x, y, z) that can be selected (and dragged).
  Node* part(const char* name, Vec3 p, bool draggable = true) {
    Node* n = box(name, p);
    n->addComponent<Selectable>();
    if (draggable) n->addComponent<DragTranslate>();
    return n;
  }
  Node* box(const char* name, Vec3 p, Node* parent = nullptr) {
    Node* n = parent ? parent->addChild(name) : rt.activeScene()->createRoot(name);
    n->setPosition(p);
    n->addComponent<BoxCollider>();
    return n;
  }
  // Where a world point (at depth 10 the screen spans -10..10) shows on the screen.
  static Vec2 screenOf(float x, float y, float depth) {
    return {500 + 500 * x / depth, 500 + 500 * y / depth};
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) rt.frame(1.0 / 60);
  }
  void tap(Vec2 p) {
    Touches::press(0, p);
    Touches::release(0);
    frame();
  }
  // A finger that touches at `from`, moves to `to` in `steps` frames and lifts.
  void drag(Vec2 from, Vec2 to, int steps = 5) {
    Touches::press(0, from);
    frame();
    for (int i = 1; i <= steps; ++i) {
      Touches::move(0, from + (to - from) * (float(i) / steps));
      frame();
    }
    Touches::release(0);
    frame();
  }

  Runtime rt;
  TouchSelector* selector = nullptr;
  std::vector<std::string> events;
  int updates = 0;
};

TEST_F(TouchSelectionTest, TouchesSelectOneAtATimeAndNothingDeselects) {
  Node* a = part("A", {-2, 0, 10});
  Node* b = part("B", {2, 0, 10});
  tap(screenOf(-2, 0, 10));
  EXPECT_TRUE(a->getComponent<Selectable>()->isSelected());
  EXPECT_TRUE(Selectable::anySelected());
  tap(screenOf(2, 0, 10));
  tap(screenOf(0, 4, 10));  // nothing there
  EXPECT_EQ(events,
            (std::vector<std::string>{"selected A", "deselected A", "selected B", "deselected B"}));
  EXPECT_FALSE(b->getComponent<Selectable>()->isSelected());
  EXPECT_FALSE(Selectable::anySelected());
}

TEST_F(TouchSelectionTest, ATapOnWhatIsSelectedIsTappedAndASlowOrMovedTouchIsNot) {
  part("A", {0, 0, 10}, false);
  tap(screenOf(0, 0, 10));
  tap(screenOf(0, 0, 10));
  EXPECT_EQ(events, (std::vector<std::string>{"selected A", "tapped A"}));
  events.clear();
  Touches::press(0, screenOf(0, 0, 10));
  frame(20);  // a third of a second: longer than the 0.2 s threshold
  Touches::release(0);
  frame();
  drag(screenOf(0, 0, 10), screenOf(0, 0, 10) + Vec2{30, 0});  // moved past 10 pixels
  EXPECT_TRUE(events.empty()) << events.front();
}

TEST_F(TouchSelectionTest, DraggingMovesThePartInTheViewPlaneAndDropsItOnWhatIsUnder) {
  Node* p = part("Part", {-3, 0, 10});
  Node* target = box("Target", {3, 1, 12});
  auto* catcher = target->addComponent<Catcher>();
  drag(screenOf(-3, 0, 10),
       screenOf(3.6f, 1.2f, 12));  // where the target shows, at the part's depth
  // The part keeps its depth and ends under the finger.
  EXPECT_NEAR(p->position().z, 10, 1e-3);
  EXPECT_NEAR(p->position().x, 3, 1e-3);
  EXPECT_NEAR(p->position().y, 1, 1e-3);
  ASSERT_EQ(catcher->drops.size(), 1u);
  EXPECT_EQ(catcher->drops[0].first, p);
  EXPECT_EQ(updates, 7);  // the frame it touched, five moves, the frame it lifted

  // Not draggable: it stays, and what is then under the finger (nothing) takes no drop.
  p->getComponent<DragTranslate>()->setEnabled(false);
  drag(screenOf(3, 1, 10), screenOf(-3, -3, 10));
  EXPECT_NEAR(p->position().x, 3, 1e-3);
  EXPECT_EQ(catcher->drops.size(), 1u);
}

TEST_F(TouchSelectionTest, TouchesThatBeginOnTheInterfaceAreLeftToIt) {
  part("A", {0, 0, 10});
  Node* canvas = rt.activeScene()->createRoot("Canvas");
  canvas->addComponent<RectTransform>();
  canvas->addComponent<Canvas>()->fitScreen();
  Node* panel = canvas->addChild("Panel");
  auto* r = panel->addComponent<RectTransform>();
  r->setAnchors({0, 0}, {1, 1});
  r->setSizeDelta({0, 0});
  panel->addComponent<Image>();
  tap(screenOf(0, 0, 10));
  EXPECT_TRUE(events.empty());
  panel->setActive(false);
  tap(screenOf(0, 0, 10));
  EXPECT_EQ(events, (std::vector<std::string>{"selected A"}));
}

TEST_F(TouchSelectionTest, TheQueryPassesOverWhatLacksTheComponentAndStopsAtASelectable) {
  // A slot-like holder with a collider of its own, and a selectable part held under it, in front.
  Node* holder = box("Holder", {0, 0, 20});
  holder->addComponent<Catcher>();
  Node* held = part("Held", {0, 0, 10});
  held->setParent(holder);
  Node* plain = box("Plain", {0, 0, 5});  // nearest, but without the component
  ScreenQuery q;
  const Vec2 centre{500, 500};
  // The held part is a selectable of its own: its hit is not the holder's; the holder is hit
  // behind.
  EXPECT_EQ(q.find<Catcher>(centre), holder->getComponent<Catcher>());
  EXPECT_EQ(q.find<Selectable>(centre), held->getComponent<Selectable>());
  EXPECT_EQ(q.find<Selectable>(centre, held), nullptr) << "ignored";
  q.requiredTag = "slot";
  EXPECT_EQ(q.find<Catcher>(centre), nullptr);
  holder->setTag("slot");
  EXPECT_EQ(q.find<Catcher>(centre), holder->getComponent<Catcher>());
  q.requiredTag.clear();
  q.maxDistance = 15;
  EXPECT_EQ(q.find<Catcher>(centre), nullptr) << "too far";
  q.maxDistance = 50;
  q.searchParents = false;
  Node* child = box("Child", {0, 0, 8}, holder);  // a part of the holder's own model
  EXPECT_EQ(q.find<Catcher>(centre), holder->getComponent<Catcher>()) << "its own collider, behind";
  q.searchParents = true;
  EXPECT_EQ(q.find<Catcher>(centre), holder->getComponent<Catcher>());
  (void)plain;
  (void)child;
}

TEST_F(TouchSelectionTest, BoundEventsGetTheSelectableTheFingerOrNothing) {
  Node* a = part("A", {0, 0, 10});
  auto* c = rt.activeScene()->createRoot("Catcher")->addComponent<Catcher>();
  selector->onSelected.bound = {BoundCall(c, "Take"), BoundCall(c, "Plain"),
                                BoundCall(c, "Missing")};
  selector->onFingerUpdate.bound = {BoundCall(c, "Follow")};
  tap(screenOf(0, 0, 10));
  EXPECT_EQ(c->seen, (std::vector<std::string>{"take A", "plain", "finger 500"}));
  EXPECT_TRUE(Log::contains("Catcher has no operation Missing that takes a selectable or nothing"));
  // A selected part that goes away is deselected.
  a->destroy();
  frame();
  EXPECT_EQ(events.back(), "deselected A");
  EXPECT_FALSE(Selectable::anySelected());
}

TEST_F(TouchSelectionTest, TheSpawnerCopiesItsTemplateActiveAtAPoint) {
  Node* templ = part("Template", {0, 0, 0});
  templ->setActive(false);
  auto* spawner = rt.activeScene()->createRoot("Spawner")->addComponent<Spawner>();
  EXPECT_EQ(spawner->Spawn({1, 2, 3}), nullptr);
  spawner->prefab = templ;
  Node* copy = spawner->Spawn({1, 2, 3});
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(templ->activeSelf());
  EXPECT_NEAR(copy->position().z, 3, 1e-5);
  EXPECT_EQ(std::count(Selectable::all().begin(), Selectable::all().end(),
                       copy->getComponent<Selectable>()),
            1);
}

}  // namespace
}  // namespace el
