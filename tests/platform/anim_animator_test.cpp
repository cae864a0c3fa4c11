// The Animator: playing states from a time, speed, the events a playback passes (and what an
// event's operation may do to the playback), layers and boolean parameters.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace el {
namespace {

// Writes down the events it is called with; may freeze or replay the animator from inside one.
class Listener : public Component {
  EL_TYPE(Listener)
 public:
  std::string tag = "l";
  std::vector<std::string>* trace = nullptr;
  Animator* animator = nullptr;
  std::string freezeOn, playOn;

  void describeMethods(Methods& m) override {
    m("Mark", this, &Listener::Mark);
    m("Mark", this, &Listener::MarkNumber);
  }
  void Mark() { note("Mark"); }
  void MarkNumber(int n) { note("Mark" + std::to_string(n)); }

 private:
  void note(const std::string& what) {
    // Where the playback stands when the event is called.
    trace->push_back(tag + ":" + what);
    if (what == freezeOn) animator->speed = 0;
    if (what == playOn) animator->play("Other", 0, 0.5f);
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    wheel = root.addChild("Wheel");
    lamp = root.addChild("Lamp");
    lampRenderer = lamp->addComponent<MeshRenderer>();
    lampRenderer->color = {0, 0, 1, 1};

    // "Cycle": 4 s, looping, turns the wheel once and moves it 8 along x; events at 0, 1, 2, 4.
    cycle.name = "cycle";
    cycle.length = 4;
    cycle.loop = true;
    cycle.tracks.push_back(vec(AnimProperty::Rotation, "Wheel", {0, 4}, {{0, 0, 0}, {360, 0, 0}}));
    cycle.tracks.push_back(vec(AnimProperty::Position, "Wheel", {0, 4}, {{0, 0, 0}, {8, 0, 0}}));
    for (auto [t, n] : std::vector<std::pair<float, int>>{{0, 0}, {1, 1}, {2, 2}, {4, 4}}) {
      AnimationEvent e;
      e.time = t;
      e.function = "Mark";
      e.argument = n;
      cycle.events.push_back(e);
    }
    // "Other": 2 s, once, lifts the wheel 1 up.
    other.name = "other";
    other.length = 2;
    other.tracks.push_back(vec(AnimProperty::Position, "Wheel", {0, 2}, {{0, 0, 0}, {0, 1, 0}}));

    AnimatorLayer base;
    base.name = "Base";
    base.states = {{"Cycle", &cycle, 1}, {"Other", &other, 1}};
    controller.layers = {base};
    controller.parameters = {{"lit", false}};

    listener = root.addComponent<Listener>();
    listener->trace = &trace;
    animator = root.addComponent<Animator>();
    listener->animator = animator;
    animator->controller = &controller;
  }

  static AnimationTrack vec(AnimProperty p, const char* path, std::vector<float> times,
                            std::vector<Vec3> values) {
    AnimationTrack t;
    t.path = path;
    t.property = p;
    t.times = std::move(times);
    for (Vec3 v : values) t.values.insert(t.values.end(), {v.x, v.y, v.z});
    return t;
  }
  // Runs `seconds` in frames of 0.25 s (the events are a whole number of frames apart).
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.25) animator->update(0.25);
  }
  double now() { return animator->currentState(0).normalizedTime; }

  Node root{"Rig"};
  Node* wheel;
  Node* lamp;
  MeshRenderer* lampRenderer;
  AnimationClip cycle, other;
  AnimatorController controller;
  Listener* listener;
  Animator* animator;
  std::vector<std::string> trace;
};

TEST_F(AnimatorTest, ThePoseFollowsTheClipFromTheTimeItIsPlayedFrom) {
  animator->play("Cycle", 0, 0.5f);
  animator->update(0);
  EXPECT_NEAR(wheel->localPosition().x, 4, 1e-5);
  // Angles are interpolated one by one: half of 0..360 is a half turn, not no turn.
  EXPECT_NEAR(angleBetween(wheel->localRotation(), Quat::euler({180, 0, 0})), 0, 0.01);
  animator->update(1);
  EXPECT_NEAR(wheel->localPosition().x, 6, 1e-5);
  EXPECT_NEAR(now(), 0.75, 1e-9);
}

TEST_F(AnimatorTest, SpeedZeroFreezesThePoseAndCallsNothing) {
  run(0.5);
  trace.clear();
  animator->speed = 0;
  run(10);
  EXPECT_NEAR(now(), 0.125, 1e-9);
  EXPECT_TRUE(trace.empty());
  animator->speed = 2;
  animator->update(0.25);
  EXPECT_NEAR(now(), 0.25, 1e-9);
  EXPECT_EQ(trace, (std::vector<std::string>{"l:Mark1"}));
}

TEST_F(AnimatorTest, EventsComeOncePerPassAndBothEndsOfALoopAreCalled) {
  // From the start (its event included) through two cycles.
  run(8);
  EXPECT_EQ(trace, (std::vector<std::string>{"l:Mark0", "l:Mark1", "l:Mark2", "l:Mark4", "l:Mark0",
                                             "l:Mark1", "l:Mark2", "l:Mark4", "l:Mark0"}));
}

TEST_F(AnimatorTest, PlayingFromATimeCallsTheEventAtThatTimeButContinuingDoesNot) {
  run(1.5);
  trace.clear();
  animator->play("Cycle", 0, 0.25f);  // exactly the event at 1 s
  animator->update(0.25);
  EXPECT_EQ(trace, (std::vector<std::string>{"l:Mark1"}));
  trace.clear();
  animator->play("Cycle");  // the state that plays goes on: no jump, no event again
  animator->update(0.25);
  EXPECT_NEAR(now(), 0.375, 1e-9);
  EXPECT_TRUE(trace.empty());
  // Played from its very end, a looping state calls the end's event and the next start's.
  animator->play("Cycle", 0, 1.0f);
  animator->update(0.25);
  EXPECT_EQ(trace, (std::vector<std::string>{"l:Mark4", "l:Mark0"}));
}

TEST_F(AnimatorTest, AnEventThatFreezesStopsThePlaybackAtItsTimeAfterItsListenersRan) {
  auto* second = root.addComponent<Listener>();
  second->tag = "m";
  second->trace = &trace;
  listener->freezeOn = "Mark2";
  animator->play("Cycle", 0, 0.25f);
  // One long frame runs past the event at 2 s and the one at 4 s.
  animator->update(2.9);
  // Every component that takes the operation was called, then the playback stopped there.
  EXPECT_EQ(trace, (std::vector<std::string>{"l:Mark1", "m:Mark1", "l:Mark2", "m:Mark2"}));
  EXPECT_NEAR(now(), 0.5, 1e-9);
  EXPECT_NEAR(wheel->localPosition().x, 4, 1e-5);
  trace.clear();
  animator->speed = 1;
  animator->update(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"l:Mark4", "m:Mark4", "l:Mark0", "m:Mark0"}));
}

TEST_F(AnimatorTest, EventsBoundInCodeCallOnlyTheirComponentAndLeaveTheClipAlone) {
  auto* second = root.addComponent<Listener>();
  second->tag = "m";
  second->trace = &trace;
  for (auto& clip : animator->currentClips(0))
    for (auto& e : clip.events) e.objectParameter = second;
  run(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"m:Mark0", "m:Mark1"}));
  EXPECT_FALSE(cycle.events[0].objectParameter);  // the shared clip is untouched
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateLeavesThatStatePlaying) {
  listener->playOn = "Mark1";
  animator->update(2.5);  // passes 1 s (plays "Other" from its middle) and would pass 2 s
  EXPECT_EQ(trace, (std::vector<std::string>{"l:Mark0", "l:Mark1"}));
  EXPECT_EQ(animator->currentState(0).name, "Other");
  animator->update(0.5);
  EXPECT_NEAR(wheel->localPosition().y, 0.75, 1e-5);
  // "Other" does not loop: it holds its last pose.
  animator->update(10);
  EXPECT_NEAR(animator->currentState(0).normalizedTime, 1, 1e-9);
  EXPECT_NEAR(wheel->localPosition().y, 1, 1e-5);
}

TEST_F(AnimatorTest, LaterLayersWriteOverEarlierOnesByTheirWeight) {
  AnimationClip lift;
  lift.name = "lift";
  lift.length = 1;
  lift.tracks.push_back(vec(AnimProperty::Position, "Wheel", {0}, {{0, 2, 0}}));
  AnimationTrack colour;
  colour.path = "Lamp";
  colour.property = AnimProperty::Color;
  colour.times = {0};
  colour.values = {1, 0, 0, 1};
  lift.tracks.push_back(colour);
  AnimatorLayer top;
  top.name = "Top";
  top.weight = 0.5f;
  top.states = {{"Lift", &lift, 1}};
  AnimatorController two;
  two.layers = controller.layers;
  two.layers.push_back(top);
  animator->controller = &two;
  animator->play("Cycle", 0, 0.5f);
  animator->update(0);
  // Half of the base layer's (4, 0, 0) and half of (0, 2, 0).
  EXPECT_NEAR(wheel->localPosition().x, 2, 1e-5);
  EXPECT_NEAR(wheel->localPosition().y, 1, 1e-5);
  // The lamp is coloured only by the top layer: half way from its own blue.
  EXPECT_NEAR(lampRenderer->color.r, 0.5, 1e-5);
  EXPECT_NEAR(lampRenderer->color.b, 0.5, 1e-5);
}

TEST_F(AnimatorTest, ABooleanParameterSwitchesStatesThroughTransitions) {
  controller.layers[0].transitions = {{"Cycle", "Other", "lit", true},
                                      {"Other", "Cycle", "lit", false}};
  run(1);
  EXPECT_EQ(animator->currentState(0).name, "Cycle");
  animator->setBool("lit", true);
  animator->update(0.5);
  EXPECT_EQ(animator->currentState(0).name, "Other");
  EXPECT_NEAR(animator->currentState(0).time, 0.5, 1e-9);  // from its start
  animator->update(0.5);
  EXPECT_EQ(animator->currentState(0).name, "Other");  // no transition back while it holds
  animator->setBool("lit", !animator->getBool("lit"));
  animator->update(0.25);
  EXPECT_EQ(animator->currentState(0).name, "Cycle");
}

TEST_F(AnimatorTest, WhatCannotBeAnimatedIsLeftOutWithAWarning) {
  cycle.tracks.push_back(vec(AnimProperty::Position, "Ghost", {0}, {{1, 1, 1}}));
  AnimationTrack colour;
  colour.path = "Wheel";  // no renderer
  colour.property = AnimProperty::Color;
  colour.times = {0};
  colour.values = {1, 1, 1, 1};
  cycle.tracks.push_back(colour);
  Node fresh("Fresh");
  fresh.addChild("Wheel");
  auto* a = fresh.addComponent<Animator>();
  a->controller = &controller;
  a->play("Cycle", 0, 0.5f);
  a->update(0);
  EXPECT_NEAR(fresh.find("Wheel")->localPosition().x, 4, 1e-5);
  EXPECT_TRUE(Log::contains("animates \"Ghost\", which is not below this node"));
  EXPECT_TRUE(Log::contains("colours \"Wheel\", which has no MeshRenderer"));
  a->play("Nope");
  EXPECT_TRUE(Log::contains("no state \"Nope\" on layer 0"));
  // Events no component takes are reported once, not at every pass.
  a->update(8);
  a->update(8);
  size_t n = 0;
  for (auto& l : Log::lines()) n += l.text.find("takes the event \"Mark\"") != std::string::npos;
  EXPECT_EQ(n, 1u);
}

}  // namespace
}  // namespace el
