// Touches over frames (phases, movement since the last frame, ended touches) and pointer drags
// delivered to the node under the pointer or to a node directly.

#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace el {
namespace {

// Follows touches through their frames and pointer drags through their phases. The touch test
// needs no Runtime: Input::endFrame closes a frame, which clears the movement and drops the
// touches that ended. The drag tests load an empty scene and let DragLog note what arrives, either
// from sendDrag on a chosen node or from a press, moves and a release that find their target on
// screen. Drag calls arrive inside the call that causes them, so no frame is run.
TEST(Touches, PhasesAndMovementOverFrames) {
  Input::reset();
  Touches::press(0, {100, 100});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Touches::move(0, {110, 100});  // moved in the frame it began: still Began
  EXPECT_EQ(Touches::get(0).phase, TouchPhase::Began);
  Input::endFrame();
  EXPECT_EQ(Touches::get(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Touches::get(0).deltaPosition, (Vec2{0, 0}));

  // The movement is measured from where the frame began, {110, 100}, to the last position, {130,
  // 110}, while startPosition stays at the press.
  Touches::move(0, {120, 105});
  Touches::move(0, {130, 110});
  Touches::press(1, {500, 500});
  EXPECT_EQ(Touches::get(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Touches::get(0).deltaPosition, (Vec2{20, 10})) << "both moves of the frame";
  EXPECT_EQ(Touches::get(0).startPosition, (Vec2{100, 100}));
  EXPECT_EQ(Touches::get(1).fingerId, 1);
  Input::endFrame();

  Touches::release(0);
  Touches::move(0, {0, 0});  // a finger that is up does not move
  EXPECT_EQ(Touches::count(), 2) << "an ended touch is listed in the frame it ends";
  // The ended touch is still listed but no longer counts as down.
  EXPECT_EQ(Touches::downCount(), 1);
  EXPECT_EQ(Touches::find(0)->position, (Vec2{130, 110}));
  Input::endFrame();
  ASSERT_EQ(Touches::count(), 1);
  // Touches are read by index, not by finger: once finger 0 is gone, finger 1 moves to index 0.
  EXPECT_EQ(Touches::get(0).fingerId, 1);
  // An index past the end gives a touch with finger -1, not a failure.
  EXPECT_EQ(Touches::get(5).fingerId, -1);
  Touches::cancel(1);
  Input::endFrame();
  EXPECT_EQ(Touches::count(), 0);
}

class DragLog : public Component, public DragHandler {
  EL_TYPE(DragLog)
 public:
  std::vector<std::string> calls;
  Vec2 total{};
  void OnBeginDrag(const PointerEvent& e) override { calls.push_back("begin " + show(e.delta)); }
  // The delta of the begin call is not added to the total, because the first drag call repeats it
  // and it would count twice.
  void OnDrag(const PointerEvent& e) override {
    calls.push_back("drag " + show(e.delta));
    total += e.delta;
  }
  void OnEndDrag(const PointerEvent&) override { calls.push_back("end"); }
  // The cast drops fractions, so the expected texts suit whole-number deltas.
  static std::string show(Vec2 v) {
    return std::to_string(int(v.x)) + "," + std::to_string(int(v.y));
  }
};

class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PointerEvents::reset();
    SceneSource src;
    src.buildList = {"S"};
    src.build = [](const std::string&, Scene&) { return true; };
    rt.setSceneSource(src);
    ASSERT_TRUE(rt.loadNow("S"));
  }
  Runtime rt;
};

TEST_F(DragTest, SendDragReachesEveryEnabledHandlerOnTheNode) {
  Node* n = rt.activeScene()->createRoot("view");
  auto* a = n->addComponent<DragLog>();
  auto* b = n->addComponent<DragLog>();
  auto* off = n->addComponent<DragLog>();
  off->setEnabled(false);
  PointerEvent e;
  e.delta = {3, -4};
  // The result is the number of handlers reached: two of the three, as one is disabled. An
  // inactive or null node gives 0.
  EXPECT_EQ(sendDrag(n, DragPhase::Begin, e), 2);
  EXPECT_EQ(a->calls, (std::vector<std::string>{"begin 3,-4"}));
  EXPECT_EQ(b->calls, a->calls);
  EXPECT_TRUE(off->calls.empty());
  n->setActive(false);
  EXPECT_EQ(sendDrag(n, DragPhase::End, e), 0);
  EXPECT_EQ(sendDrag(nullptr, DragPhase::End, e), 0);
}

TEST_F(DragTest, APressedPointerDragsTheNodeUnderItPastTheThreshold) {
  rt.activeScene()->createRoot("cam")->addComponent<Camera>();
  Node* part = rt.activeScene()->createRoot("part");
  part->setPosition({0, 0, 5});
  Node* mesh = part->addChild("mesh");
  mesh->addComponent<BoxCollider>();
  // The hit is on the mesh, which has no handler, so dragTargetAt has to climb to the part.
  auto* log = part->addComponent<DragLog>();  // the collider's parent takes the drag

  Vec2 c{rt.screenWidth / 2.0f, rt.screenHeight / 2.0f};
  EXPECT_EQ(dragTargetAt(c), part);
  EXPECT_EQ(dragTargetAt({0, 0}), nullptr);
  PointerEvents::press(0, c);
  PointerEvents::move(0, c + Vec2{4, 0});
  EXPECT_TRUE(log->calls.empty()) << "below the drag threshold";
  // The drag begins with the whole way from the press, 12,2, and the same delta follows as the
  // first drag. After that come the differences: 20 - 12 = 8, then 25 - 20 = 5 from the release,
  // which moves before it ends.
  PointerEvents::move(0, c + Vec2{12, 2});
  EXPECT_TRUE(PointerEvents::dragging(0));
  PointerEvents::move(0, c + Vec2{20, 2});
  PointerEvents::release(0, c + Vec2{25, 2});
  EXPECT_EQ(log->calls,
            (std::vector<std::string>{"begin 12,2", "drag 12,2", "drag 8,0", "drag 5,0", "end"}));
  EXPECT_EQ(log->total, (Vec2{25, 2}));
  EXPECT_FALSE(PointerEvents::dragging(0));

  log->calls.clear();
  PointerEvents::press(0, c);
  PointerEvents::move(0, c + Vec2{0, 30});
  // The jump back to the centre is not reported as a drag; the log goes straight to the end.
  PointerEvents::press(0, c);  // the release was lost: the drag ends before a new press
  EXPECT_EQ(log->calls, (std::vector<std::string>{"begin 0,30", "drag 0,30", "end"}));

  log->calls.clear();
  PointerEvents::press(1, {0, 0});  // nothing under it
  // 100 pixels is far past the threshold, so the silence comes from the missing target.
  PointerEvents::move(1, {100, 0});
  PointerEvents::release(1, {100, 0});
  EXPECT_TRUE(log->calls.empty());
}

}  // namespace
}  // namespace el
