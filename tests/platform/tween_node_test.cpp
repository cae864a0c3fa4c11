// Position tweens of nodes: written through the node, and dropped without a call once the node
// (or the target given in its place) is destroyed, wherever the tween stands and in whichever
// engine it runs. A sanitizer build turns a write into a destroyed node into a failure here.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Node.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"

namespace el {
namespace {

struct Other : Object {
  const char* typeName() const override { return "Other"; }
};

// Counts the writes of the node's local position.
struct Writes : TransformHook {
  int count = 0;
  void onLocalPositionSet() override { ++count; }
};

TEST(TweenNodeTest, APositionTweenMovesItsNodeAndIsDroppedWhenItsTargetGoes) {
  enum Where { Running, InDelay, InSequence, OtherTarget, OtherEngine };
  for (Where where : {Running, InDelay, InSequence, OtherTarget, OtherEngine}) {
    SCOPED_TRACE(where);
    TweenEngine current, second;
    setCurrentTweenEngine(&current);
    TweenEngine& e = where == OtherEngine ? second : current;
    auto node = std::make_unique<Node>("n");
    auto other = std::make_unique<Other>();
    Writes writes;
    node->setTransformHook(&writes);
    float y = 0;
    int completes = 0, after = 0;
    TweenRef t = e.localPosition(node.get(), {2, 0, 0}, 1).onComplete([&] { ++completes; });
    if (where == InDelay) t.setDelay(0.5);
    if (where == OtherTarget) t.setTarget(other.get());
    if (where == InSequence)
      e.sequence().append(t).append(e.to(&y, 1.0f, 0.5)).appendCallback([&] { ++after; });
    e.update(0.25, 0.25);
    if (where != InDelay) EXPECT_NEAR(node->localPosition().x, 2 * (1 - 0.75f * 0.75f), 1e-5f);
    const size_t live = e.count();
    const int writesBefore = writes.count;
    if (where == OtherTarget) {
      other.reset();
    } else {
      node.reset();
    }
    EXPECT_EQ(e.count(), live);  // dropped by the next update, as any tween whose target went
    e.update(0.25, 0.25);
    e.update(5, 5);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(completes, 0);
    if (node) EXPECT_EQ(writes.count, writesBefore);
    if (where == InSequence) {  // the rest of the sequence goes on
      EXPECT_EQ(after, 1);
      EXPECT_EQ(y, 1.0f);
    }
    EXPECT_EQ(e.count(), 0u);
    setCurrentTweenEngine(nullptr);
  }
}

TEST(TweenNodeTest, TweenLocalMoveEndsExactlyOnItsValueAndIsFoundByItsNode) {
  TweenEngine e;
  setCurrentTweenEngine(&e);
  Node n("n");
  n.setLocalPosition({1, 1, 1});
  int completes = 0;
  tweenLocalMove(&n, {0.1f, 0.2f, 0.3f}, 0.5).onComplete([&] { ++completes; });
  EXPECT_TRUE(e.isTweening(&n));
  for (int i = 0; i < 40; ++i) e.update(1.0 / 60, 1.0 / 60);
  EXPECT_EQ(n.localPosition().x, 0.1f);
  EXPECT_EQ(n.localPosition().y, 0.2f);
  EXPECT_EQ(n.localPosition().z, 0.3f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(e.isTweening(&n));
  tweenLocalMove(&n, {5, 5, 5}, 1);
  EXPECT_EQ(e.kill(&n), 1);
  setCurrentTweenEngine(nullptr);
}

}  // namespace
}  // namespace el
