// Scroll views, hold buttons, grids and text-height fitting, on the headless runtime.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/input/Touch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"

namespace el {
namespace {

// Drives the controls by feeding them input, stepping a Runtime in frames of 1/60 s and reading
// back positions, sizes and call counts. ControlsTest loads an empty scene with a canvas, and the
// tests hang their rectangles under it; HoldTest adds a button whose events reach Counter by
// method name. Wheel turns, touches and layout changes take effect when a frame runs, so frames()
// stands between such a change and its check. Pointer drags and setVerticalNormalizedPosition act
// at once and are checked without a frame.
class Counter : public Component {
  EL_TYPE(Counter)
 public:
  int holds = 0, releases = 0;
  // The bindings made in HoldTest::SetUp hold these names as text, so the strings here must match
  // them for the events to reach the counter.
  void describeMethods(Methods& m) override {
    m("Hold", this, &Counter::Hold);
    m("Release", this, &Counter::Release);
  }
  void Hold() { ++holds; }
  void Release() { ++releases; }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // Input and pointer state is static and outlives a test's Runtime, so whatever an earlier test
    // left behind is cleared first.
    Input::reset();
    PointerEvents::reset();
    SceneSource src{{"S"}, [](const std::string&, Scene&) { return true; }};
    rt.setSceneSource(src);
    ASSERT_TRUE(rt.loadNow("S"));
    canvas = rt.activeScene()->createRoot("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
  }
  RectTransform* rect(Node* parent, const char* name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos,
                      Vec2 size) {
    Node* n = parent->addChild(name);
    auto* r = n->addComponent<RectTransform>();
    r->setAnchors(amin, amax);
    r->setPivot(pivot);
    r->setAnchoredPosition(pos);
    r->setSizeDelta(size);
    return r;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(1.0 / 60);
  }
  Runtime rt;
  Node* canvas = nullptr;
};

TEST_F(ControlsTest, AScrollViewKeepsItsContentWithinRangeForWheelDragAndSwaps) {
  // A 400-high viewport at the screen's centre (y 340..740) over 1000-high content.
  RectTransform* view =
      rect(canvas, "View", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 200}, {600, 400});
  view->node()->addComponent<RectMask>();
  // Both contents hang from the viewport's top edge by their own top edge, so an anchored y of 0
  // shows the start and a larger y shows what lies further down.
  RectTransform* tall = rect(view->node(), "Tall", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
  RectTransform* shortOne =
      rect(view->node(), "Short", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
  auto* sv = view->node()->addComponent<ScrollView>();
  sv->content = tall;
  sv->scrollSensitivity = 100;
  frames(1);
  // 1000 of content less 400 of viewport leaves 600 to scroll.
  EXPECT_EQ(sv->scrollRange(), (Vec2{0, 600}));
  EXPECT_FLOAT_EQ(sv->verticalNormalizedPosition(), 1);

  // A step starts where the one before it ended. At 100 units a notch, -2 gives 200; -9 would give
  // 1100 and stops at 600; 3 goes back to 300; 9 would give -600 and stops at 0.
  struct Step {
    float notches;
    Vec2 mouse;
    float y;  // content's anchored y after it
  } steps[] = {
      {-2, {960, 540}, 200},                        // towards the learner: further down the text
      {-9, {960, 540}, 600},                        // not past the end
      {3, {960, 540}, 300},  {3, {100, 100}, 300},  // outside the viewport: nothing
      {9, {960, 540}, 0},                           // not past the top
  };
  for (const Step& s : steps) {
    Input::setMousePosition(s.mouse);
    // A turn counts for one frame: the third step moves up by 300 although the turns so far add up
    // to -8.
    Input::addAxis("Mouse ScrollWheel", s.notches);
    frames(1);
    EXPECT_FLOAT_EQ(tall->anchoredPosition().y, s.y) << s.notches;
  }

  // A drag moves the content with the finger; a drag that starts outside the viewport does not.
  EXPECT_EQ(dragTargetAt({960, 500}), view->node());
  // From y 500 to 660 the content moves the whole 160, so the distance covered before the drag was
  // recognised is not lost.
  PointerEvents::press(0, {960, 500});
  PointerEvents::move(0, {960, 560});
  PointerEvents::move(0, {960, 660});
  PointerEvents::release(0, {960, 660});
  EXPECT_FLOAT_EQ(tall->anchoredPosition().y, 160);
  // Sent straight to the node, this skips the search for a target, so the view itself has to
  // refuse it: y 200 is below the viewport's edge at 340. If it counted, the content would go from
  // 160 to 240.
  PointerEvent outside{0, {960, 200}, {960, 200}, {0, 80}, nullptr};
  sendDrag(view->node(), DragPhase::Begin, outside);
  sendDrag(view->node(), DragPhase::Drag, outside);
  EXPECT_FLOAT_EQ(tall->anchoredPosition().y, 160);
  // Normalized 1 is the top and 0 the end, so 0 puts y at the full range.
  sv->setVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(tall->anchoredPosition().y, 600);

  // Content that shrinks is brought back in range; swapped content shows from its top.
  tall->setSizeDelta({0, 700});
  // The range is now 700 - 400 = 300, and the frame pulls the old y of 600 back to it.
  frames(1);
  EXPECT_FLOAT_EQ(tall->anchoredPosition().y, 300);
  // Starting at 50 makes the return to 0 visible. At 100 high this content is shorter than the
  // viewport, so there is nothing to scroll and the position reads as 1.
  shortOne->setAnchoredPosition({0, 50});
  sv->setContent(shortOne);
  frames(1);
  EXPECT_FLOAT_EQ(shortOne->anchoredPosition().y, 0);
  EXPECT_FLOAT_EQ(sv->verticalNormalizedPosition(), 1);
  EXPECT_TRUE(insideMasks(shortOne->node(), {960, 540}));
  EXPECT_FALSE(insideMasks(shortOne->node(), {960, 300}));
}

class HoldTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RectTransform* r =
        rect(canvas, "Reset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // The counter sits on the canvas, not on the button, so it stays active when a test switches
    // the button off.
    counter = canvas->addComponent<Counter>();
    hold = r->node()->addComponent<HoldButton>();
    hold->onHold.bound.push_back({counter, "Hold", ArgType::None, ""});
    hold->onRelease.bound.push_back({counter, "Release", ArgType::None, ""});
    frames(1);
  }
  Counter* counter = nullptr;
  HoldButton* hold = nullptr;
};

TEST_F(HoldTest, ATouchHoldsItEveryFrameUntilItsFingerLifts) {
  // The button covers x 860..1060 and y 490..590 around the centre, so this point hits it and {10,
  // 10} misses.
  Touches::press(3, {960, 540});
  frames(1);
  EXPECT_TRUE(hold->held());
  EXPECT_EQ(counter->holds, 1);  // the frame of the press counts
  Touches::move(3, {10, 10});    // moving off the button keeps holding
  frames(9);
  EXPECT_EQ(counter->holds, 10);
  Touches::release(3);
  // The second frame shows that the release is not reported again.
  frames(2);
  EXPECT_FALSE(hold->held());
  EXPECT_EQ(counter->holds, 10);
  EXPECT_EQ(counter->releases, 1);
  Touches::press(4, {10, 10});  // a touch beside it holds nothing
  frames(1);
  EXPECT_FALSE(hold->held());
}

TEST_F(HoldTest, AScriptedHoldAndSwitchingOffBothEndInOneRelease) {
  ASSERT_TRUE(hold->press());
  frames(3);
  EXPECT_EQ(hold->heldFrames(), 3);
  // The release comes from within setActive, before another frame runs, so a button that
  // disappears does not leave its listener waiting.
  hold->node()->setActive(false);
  EXPECT_EQ(counter->releases, 1);
  frames(2);
  EXPECT_EQ(counter->holds, 3);
  EXPECT_FALSE(hold->press());  // hidden: cannot be held
  hold->node()->setActive(true);
  hold->interactable = false;
  EXPECT_FALSE(hold->press());
  // Nothing is held by now, so the count must stay at 1.
  hold->release();
  EXPECT_EQ(counter->releases, 1);
}

TEST_F(ControlsTest, AGridFillsRowsInSiblingOrderAndFitsItsHeight) {
  RectTransform* g = rect(canvas, "Grid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {500, 10});
  auto* grid = g->node()->addComponent<GridLayout>();
  grid->cellSize = {100, 60};
  grid->spacing = {10, 20};
  grid->padding = 5;
  grid->fitContent = true;
  for (int i = 0; i < 7; ++i) rect(g->node(), "Cell", {}, {}, {}, {}, {1, 1});
  g->node()->child(2)->setActive(false);  // skipped
  frames(1);
  // A fifth column would need 5 + 5 x 110 - 10 + 5 = 550.
  EXPECT_EQ(grid->columnCount(), 4);  // 5 + 4 x 110 - 10 + 5 fits in 500
  auto at = [&](int i) {
    return rectOf(g->node()->child(static_cast<size_t>(i)))->anchoredPosition();
  };
  EXPECT_EQ(at(0), (Vec2{5, -5}));
  // With child 2 left out, child 3 takes the third place, x = 5 + 2 x 110 = 225, and child 5 opens
  // the second row at y = -(5 + 60 + 20).
  EXPECT_EQ(at(3), (Vec2{225, -5}));
  EXPECT_EQ(at(5), (Vec2{5, -85}));
  EXPECT_FLOAT_EQ(g->size().y, 5 + 60 + 20 + 60 + 5);
  // A set column count replaces the computed one: child 6 is the sixth active cell, so it lands in
  // row 3, column 2, at x = 5 + 110 and y = -(5 + 2 x 80).
  grid->columns = 2;
  frames(1);
  EXPECT_EQ(at(6), (Vec2{115, -165}));
}

TEST_F(ControlsTest, TextHeightFollowsTheTextAndTheMeasureInUse) {
  RectTransform* col =
      rect(canvas, "Column", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {600, 10});
  auto* layout = col->node()->addComponent<LayoutGroup>();
  layout->spacing = 0;
  layout->fitContent = true;
  RectTransform* para = rect(col->node(), "Para", {}, {}, {}, {}, {600, 10});
  auto* label = para->node()->addComponent<Label>();
  label->fontSize = 30;
  para->node()->addComponent<TextHeightFit>();
  label->text = "Omboh";
  frames(2);
  // The height of one line is the yardstick for the checks below, which therefore do not depend on
  // exact font metrics.
  const float oneLine = para->size().y;
  EXPECT_GE(oneLine, 30.0f);
  label->text =
      "Omboh bergerak turun dari titik mati atas ke titik mati bawah semasa lejang sedutan, "
      "lalu injap masukan terbuka dan campuran udara dan bahan api masuk ke dalam silinder.";
  frames(2);
  EXPECT_GE(para->size().y, 3 * oneLine);
  // With one child and no spacing, the column is as high as its paragraph.
  EXPECT_FLOAT_EQ(col->size().y, para->size().y);
  label->text = "a\nb\nc\nd";
  frames(2);
  EXPECT_NEAR(para->size().y, 4 * oneLine, 4.0f);
  // This measure ignores the text, so the width of 600 gives 60 however many lines there are.
  setTextHeightMeasure([](const Label&, float width) { return width / 10; });
  frames(2);
  EXPECT_FLOAT_EQ(para->size().y, 60);
  // The measure is global, not part of the fixture, so it is cleared before other tests measure
  // text.
  setTextHeightMeasure({});
}

}  // namespace
}  // namespace el
