// The runtime: lifecycle hooks, the order of one frame, tasks, calls by name, scenes, events.

#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"

namespace el {
namespace {

// Drives a Runtime by hand, one frame() at a time, and checks what components, tasks, delayed
// calls, tweens and events do and in which order. Probe, Busy and several tasks append short
// strings to this global list, which tests compare with the expected sequence. The RuntimeTest
// fixture empties it before each test, and tests clear it again once entries from their own setup
// are out of the way. Loading a scene runs the create and enable hooks, while start hooks and
// timed work need frames.
std::vector<std::string> g_trace;

// Writes the hooks it receives to the trace as its tag, a dot and the hook's name, so one list
// shows the order across several components. Fixed steps and frames are written only while
// traceSteps is set, to keep them out of lists that are about the lifecycle.
class Probe : public Component {
  EL_TYPE(Probe)
 public:
  std::string tag = "p";
  void describe(Fields& f) override { f("tag", tag); }
  void describeMethods(Methods& m) override {
    m("Ping", this, &Probe::Ping);
    m("Say", this, &Probe::Say);
    m("Say", this, &Probe::SayNumber);
  }
  void SayNumber(int n) { g_trace.push_back(tag + ".number:" + std::to_string(n)); }
  void onCreate() override { g_trace.push_back(tag + ".create"); }
  void onEnable() override { g_trace.push_back(tag + ".enable"); }
  void onStart() override { g_trace.push_back(tag + ".start"); }
  void onFixedStep() override {
    if (traceSteps) g_trace.push_back(tag + ".fixed");
  }
  void onFrame() override {
    if (traceSteps) g_trace.push_back(tag + ".frame");
  }
  void onDisable() override { g_trace.push_back(tag + ".disable"); }
  void onDestroy() override { g_trace.push_back(tag + ".destroy"); }
  void Ping() { g_trace.push_back(tag + ".ping"); }
  void Say(std::string s) { g_trace.push_back(tag + ".say:" + s); }
  bool traceSteps = false;
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    Log::setEcho(false);
    Log::clear();
    SceneSource src;
    src.buildList = {"A", "B"};
    src.build = [](const std::string& name, Scene& s) {
      Node* n = s.createRoot(name + "Root");
      // The tag is set after addComponent, yet a load traces A.create and not p.create: the hooks
      // of a scene being built wait until build has returned.
      n->addComponent<Probe>()->tag = name;
      return true;
    };
    rt.setSceneSource(src);
  }
  Node* root() { return rt.activeScene()->roots().front().get(); }
  Runtime rt;
};

TEST_F(RuntimeTest, LifecycleHooksRunInOrderAndDestroyWaitsForTheFrameEnd) {
  ASSERT_TRUE(rt.loadNow("A"));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A.create", "A.enable"}));
  rt.frame(1.0 / 60);
  EXPECT_EQ(g_trace.back(), "A.start");

  Node* child = root()->addChild("child");
  auto* p = child->addComponent<Probe>();
  p->tag = "c";  // created and enabled already, under the name it was given first
  g_trace.clear();
  // Hooks run from the parent down to the child, and the child gets onDisable although it has not
  // had a frame to start in.
  root()->setActive(false);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A.disable", "c.disable"}));
  root()->setActive(true);
  g_trace.clear();

  Ref<Probe> ref(p);
  child->destroy();
  EXPECT_TRUE(ref) << "destroying waits for the end of the frame";
  rt.frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"c.disable", "c.destroy"}))
      << "marked for destruction before its first frame, it never starts";
}

TEST_F(RuntimeTest, OneFrameRunsFixedStepsFrameTasksCallsAndTweensInOrder) {
  ASSERT_TRUE(rt.loadNow("A"));
  auto* p = root()->getComponent<Probe>();
  rt.frame(1.0 / 60);  // start
  p->traceSteps = true;
  g_trace.clear();
  // The lambda is a temporary that is gone before the task resumes, so it must capture nothing;
  // the coroutine writes to the global list instead.
  p->startTask([]() -> Task {
    co_await nextFrame();
    g_trace.push_back("task");
  }());
  // A delay of 0 does not call at once: the ping waits for the next frame and comes after the
  // tasks.
  p->invoke("Ping", 0);
  // The tween writes through a pointer to v during frame(), so v has to outlive it. Its 0.001 s
  // end well within the 0.02 s frame, so onComplete fires in that same frame.
  float v = 0;
  tweens().to(&v, 1.f, 0.001).onComplete([] { g_trace.push_back("tween"); });
  rt.frame(0.02);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A.fixed", "A.frame", "task", "A.ping", "tween"}));
}

TEST_F(RuntimeTest, TasksWaitScaledOrRealTimeAndStopWithTheirNode) {
  ASSERT_TRUE(rt.loadNow("A"));
  auto* p = root()->getComponent<Probe>();
  auto mark = [](std::string what, bool real) -> Task {
    if (real)
      co_await realSeconds(0.5);
    else
      co_await seconds(0.5);
    g_trace.push_back(what);
  };
  rt.frame(1.0 / 60);
  g_trace.clear();
  rt.timeScale = 0;  // scaled time stops, real time goes on
  p->startTask(mark("scaled", false));
  p->startTask(mark("real", true));
  // 60 frames are 1 s of real time, past the 0.5 s wait, while scaled time gains nothing.
  for (int i = 0; i < 60; ++i) rt.frame(1.0 / 60);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"real"}));
  rt.timeScale = 1;
  // The scaled wait gets its first time only now: 30 frames of 1/60 s make up its 0.5 s.
  for (int i = 0; i < 30; ++i) rt.frame(1.0 / 60);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"real", "scaled"}));

  g_trace.clear();
  p->startTask(mark("never", false));
  // Switching the node off drops its tasks, and switching it on again does not bring them back, so
  // even 1 s later the 0.5 s wait has written nothing.
  root()->setActive(false);
  root()->setActive(true);
  for (int i = 0; i < 60; ++i) rt.frame(1.0 / 60);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "never"), 0);
}

TEST_F(RuntimeTest, AnAwaitedTaskRunsInPlaceOfItsCaller) {
  ASSERT_TRUE(rt.loadNow("A"));
  auto* p = root()->getComponent<Probe>();
  auto inner = []() -> Task {
    g_trace.push_back("inner.begin");
    co_await nextFrame();
    g_trace.push_back("inner.end");
  };
  auto outer = [&]() -> Task {
    g_trace.push_back("outer.begin");
    co_await inner();
    g_trace.push_back("outer.end");
  };
  rt.frame(1.0 / 60);
  g_trace.clear();
  // startTask runs the coroutine up to its first wait, and on into the awaited inner task, before
  // it returns.
  p->startTask(outer());
  EXPECT_EQ(g_trace, (std::vector<std::string>{"outer.begin", "inner.begin"}));
  rt.frame(1.0 / 60);
  // The caller goes on in the very frame in which inner ends; awaiting a task costs no extra
  // frame.
  EXPECT_EQ(g_trace,
            (std::vector<std::string>{"outer.begin", "inner.begin", "inner.end", "outer.end"}));
}

// Starts a task that waits one frame from the place its row names, and notes the frames the
// wait began and ended in.
class FrameWaiter : public Component {
  EL_TYPE(FrameWaiter)
 public:
  // Create, Start and FixedStep are armed by the hooks below; for Event, Tween and Task the test
  // calls wait() itself.
  enum class From { Create, Start, FixedStep, Event, Tween, Task } from = From::Start;
  std::int64_t armed = -1, resumed = -1;
  void onCreate() override {
    if (from == From::Create) wait();
  }
  void onStart() override {
    if (from == From::Start) wait();
  }
  void onFixedStep() override {
    // Fixed steps recur, so the check on armed keeps a later one from starting the wait again and
    // overwriting the noted frame.
    if (from == From::FixedStep && armed < 0) wait();
  }
  void wait() {
    armed = Runtime::current()->frameCount;
    startTask(waitOne());
  }
  Task waitOne() {
    co_await nextFrame();
    resumed = Runtime::current()->frameCount;
  }
};

TEST_F(RuntimeTest, AOneFrameWaitEndsInTheNextFrameWhereverItBegins) {
  using From = FrameWaiter::From;
  const struct {
    const char* where;
    From from;
  } rows[] = {
      {"creation, by a background load (step 2)", From::Create},
      {"start (step 3)", From::Start},
      {"a fixed step (step 4)", From::FixedStep},
      {"the event step (step 5)", From::Event},
      {"a tween's callback (step 8)", From::Tween},
      {"the task step (step 7)", From::Task},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    From from = row.from;
    SceneSource src;
    src.buildList = {"Empty", "W"};
    src.build = [from](const std::string& name, Scene& s) {
      Node* n = s.createRoot(name);
      if (name == "W") n->addComponent<FrameWaiter>()->from = from;
      return true;
    };
    rt.setSceneSource(src);
    // In the Create row the waiter must wake inside a frame, so an empty scene comes first and W
    // is loaded in the background. The other rows load W directly, and the first frame starts it.
    ASSERT_TRUE(rt.loadNow(from == From::Create ? "Empty" : "W"));
    rt.frame(1.0 / 60);
    if (from == From::Create) SceneManager::loadSceneAsync("W");
    rt.frame(1.0 / 60);
    auto* w = rt.activeScene()->roots().front()->getComponent<FrameWaiter>();
    ASSERT_NE(w, nullptr);
    float v = 0;
    if (from == From::Event) rt.post([w] { w->wait(); });
    if (from == From::Tween) tweens().to(&v, 1.f, 0.001).onComplete([w] { w->wait(); });
    // The waiter is passed as a parameter because the lambda is gone when the coroutine resumes,
    // and a capture would dangle. wait() then starts a task from within the task step, which must
    // not resume it in that same step.
    if (from == From::Task)
      w->startTask([](FrameWaiter* self) -> Task {
        co_await nextFrame();
        self->wait();
      }(w));
    for (int i = 0; i < 4; ++i) rt.frame(1.0 / 60);
    ASSERT_GE(w->armed, 1);
    EXPECT_EQ(w->resumed, w->armed + 1) << "armed in frame " << w->armed;
  }
}

TEST_F(RuntimeTest, CallsByNameRepeatAndCancelPerComponent) {
  ASSERT_TRUE(rt.loadNow("A"));
  auto* a = root()->getComponent<Probe>();
  auto* b = root()->addChild("b")->addComponent<Probe>();
  b->tag = "b";
  g_trace.clear();
  a->invokeRepeating("Ping", 0.1, 0.1);
  b->invoke("Ping", 0.25);
  // The calls of a fall due at 0.1 and 0.2 s; the one of b, at 0.25 s, is still to come.
  for (int i = 0; i < 21; ++i) rt.frame(0.01);  // 0.21 s: a twice
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "A.ping"), 2);
  // Cancelling reaches only a: its calls at 0.3, 0.4 and 0.5 s stay out though the frames run on
  // to 0.51 s, while b still pings once.
  a->cancelInvoke();
  EXPECT_FALSE(a->isInvoking("Ping"));
  EXPECT_TRUE(b->isInvoking("Ping"));
  for (int i = 0; i < 30; ++i) rt.frame(0.01);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "A.ping"), 2);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "b.ping"), 1);
}

TEST_F(RuntimeTest, BackgroundLoadsCompleteOnALaterFrameAndPersistentNodesSurvive) {
  ASSERT_TRUE(rt.loadNow("A"));
  Node* keep = root()->addChild("keep");
  keep->setParent(nullptr);
  SceneManager::dontDestroyOnLoad(keep);
  std::vector<std::string> events;
  rt.sceneLoaded.subscribe([&](Scene& s, LoadMode) { events.push_back("loaded " + s.name()); });
  rt.activeSceneChanged.subscribe(
      [&](Scene*, Scene& s) { events.push_back("active " + s.name()); });

  // Index 1 is B in the build list. The switch happens inside the next frame, so A stays active
  // until then.
  auto op = SceneManager::loadSceneAsync(1);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::activeSceneName(), "A");
  rt.frame(1.0 / 60);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
  // The active scene changes before the load is announced, so a sceneLoaded listener already sees
  // B as active.
  EXPECT_EQ(events, (std::vector<std::string>{"active B", "loaded B"}));
  EXPECT_EQ(findNode("keep"), keep);

  auto missing = SceneManager::loadSceneAsync("Nowhere");
  EXPECT_TRUE(missing->failed);
  EXPECT_TRUE(Log::contains("Scene \"Nowhere\" cannot be loaded"));
  rt.frame(1.0 / 60);
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
}

// The first one wins; a later one destroys its root as it wakes, as the shell's duplicates do,
// and its sibling tries everything a behaviour does on its way up.
class Single : public Component {
  EL_TYPE(Single)
 public:
  // Static, so it lives on from test to test; the test that uses it resets it before and after.
  static Ref<Single> first;
  void onCreate() override {
    if (!first)
      first = this;
    else if (first.get() != this)
      node()->destroy();
  }
};
Ref<Single> Single::first;

class Busy : public Component {
  EL_TYPE(Busy)
 public:
  static Event<> heard;
  void describeMethods(Methods& m) override { m("Ping", this, &Busy::Ping); }
  void onCreate() override { up(".create"); }
  void onEnable() override { up(".enable"); }
  void onStart() override { up(".start"); }
  void Ping() { g_trace.push_back(node()->parent()->name() + ".ping"); }
  // Reads the parent's name, so Busy must sit on a child node. The task and the listener get their
  // own copy of that name and need not reach back to the node.
  void up(const std::string& hook) {
    std::string who = node()->parent()->name();
    g_trace.push_back(who + hook);
    startTask([](std::string w) -> Task {
      g_trace.push_back(w + ".task");
      co_return;
    }(who));
    invoke("Ping", 0);
    subscribe(heard, [who] { g_trace.push_back(who + ".heard"); });
  }
};
Event<> Busy::heard;

TEST_F(RuntimeTest, ADuplicateThatRemovesItselfNeverStartsSubscribesOrRunsATask) {
  SceneSource src;
  src.buildList = {"S"};
  src.build = [](const std::string&, Scene& s) {
    Node* live = s.createRoot("live");
    live->addComponent<Single>();
    live->addChild("child")->addComponent<Busy>();
    return true;
  };
  rt.setSceneSource(src);
  Single::first.reset();
  ASSERT_TRUE(rt.loadNow("S"));
  rt.frame(1.0 / 60);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "live.task"), 3);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "live.ping"), 3);
  const size_t listeners = Busy::heard.count();
  ASSERT_EQ(listeners, 3u);

  g_trace.clear();
  rt.post([this] {  // woken in the event step, like a scene loaded in the frame
    Node* dup = rt.activeScene()->createRoot("dup");
    dup->addComponent<Single>();
    // Single has already marked the root when Busy arrives. Busy's onCreate still runs, but the
    // task, call and subscription it asks for come to nothing, and onEnable and onStart do not
    // follow, so dup.create is the one entry.
    dup->addChild("child")->addComponent<Busy>();
  });
  rt.frame(1.0 / 60);
  ASSERT_EQ(findNode("dup"), nullptr) << "gone at the end of the frame it woke in";
  // A listener left behind by the duplicate would write dup.heard here, and the extra frame gives
  // late calls and tasks a chance to show.
  Busy::heard.raise();
  rt.frame(1.0 / 60);
  std::vector<std::string> dup;
  for (auto& t : g_trace)
    if (t.rfind("dup.", 0) == 0) dup.push_back(t);
  EXPECT_EQ(dup, (std::vector<std::string>{"dup.create"}));
  EXPECT_EQ(Busy::heard.count(), listeners);

  findNode("live")->destroy();
  rt.frame(1.0 / 60);
  EXPECT_EQ(Busy::heard.count(), 0u) << "every subscription ends with its owner";
  Single::first.reset();
}

// Wakes up by moving its root to the persistent scene, as the shell's root does.
class Keeper : public Component {
  EL_TYPE(Keeper)
 public:
  void onCreate() override { SceneManager::dontDestroyOnLoad(node()); }
};

TEST_F(RuntimeTest, EveryRootWakesUpWhenAnEarlierOneBecomesPersistent) {
  SceneSource src;
  src.buildList = {"K"};
  src.build = [](const std::string&, Scene& s) {
    // Keeper takes its node out of the scene's roots while they are being woken; the root after it
    // must not be skipped.
    s.createRoot("first")->addComponent<Keeper>();
    s.createRoot("second")->addComponent<Probe>()->tag = "second";
    return true;
  };
  rt.setSceneSource(src);
  ASSERT_TRUE(rt.loadNow("K"));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"second.create", "second.enable"}));
  EXPECT_EQ(rt.persistentScene()->find("first")->name(), "first");
}

TEST_F(RuntimeTest, ComponentsFoundByTypeIncludingInactiveOnes) {
  ASSERT_TRUE(rt.loadNow("A"));
  Node* off = root()->addChild("off");
  off->addComponent<Probe>();
  off->setActive(false);
  // Inactive nodes are left out unless asked for: first the root's Probe alone, then the one on
  // the inactive node as well.
  EXPECT_EQ(findObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(findObjectsOfType<Probe>(true).size(), 2u);
  EXPECT_EQ(root()->getComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_NE(off->getComponent<Probe>(), nullptr);
}

TEST_F(RuntimeTest, TransformsComposeAndRotateAboutAWorldPoint) {
  ASSERT_TRUE(rt.loadNow("A"));
  Node* parent = root();
  parent->setLocalPosition({10, 0, 0});
  parent->setLocalEulerAngles({0, 90, 0});
  parent->setLocalScale({2, 2, 2});
  Node* c = parent->addChild("c");
  c->setLocalPosition({1, 0, 0});
  // The parent scales (1, 0, 0) to (2, 0, 0), turns it to (0, 0, -2) and moves it to (10, 0, -2).
  Vec3 w = c->position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.z, -2, 1e-4);
  // A world position has to be converted back through the parent's move, turn and scale to read
  // the same afterwards.
  c->setPosition({0, 0, 0});
  EXPECT_NEAR(c->position().x, 0, 1e-4);
  EXPECT_NEAR(c->position().z, 0, 1e-4);

  Node* n = rt.activeScene()->createRoot("n");
  n->setPosition({1, 0, 0});
  // The turn carries the node from (1, 0, 0) to (0, 0, -1) and turns the node itself too, so its
  // right axis ends along -z.
  n->rotateAround({0, 0, 0}, Vec3::up(), 90);
  EXPECT_NEAR(n->position().x, 0, 1e-4);
  EXPECT_NEAR(n->position().z, -1, 1e-4);
  EXPECT_NEAR(n->eulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(n->right().z, -1, 1e-4);
}

TEST_F(RuntimeTest, OperationsSharingANameAreChosenByTheirArgument) {
  ASSERT_TRUE(rt.loadNow("A"));
  auto* p = root()->getComponent<Probe>();
  g_trace.clear();
  EXPECT_TRUE(callMethod(*p, "Say", std::string("hi")));
  EXPECT_TRUE(callMethod(*p, "Say", 3));
  EXPECT_FALSE(callMethod(*p, "Shout", {}));
  EXPECT_EQ(g_trace, (std::vector<std::string>{"A.say:hi", "A.number:3"}));
}

TEST(EventTest, SubscribersMayLeaveOrJoinWhileItIsRaised) {
  Event<int> e;
  std::vector<std::string> calls;
  // Declared ahead because the first listener captures it by reference; it gets its value below,
  // before the first raise.
  Event<int>::Id second = 0;
  e.subscribe([&](int) {
    calls.push_back("first");
    // Leaving takes effect within the raise under way: the second listener is not called although
    // it was subscribed when the raise began.
    e.unsubscribe(second);
    // A listener that joins waits for the next raise. raise(2) calls the one added during raise(1)
    // and adds another, so late appears once.
    e.subscribe([&](int) { calls.push_back("late"); });
  });
  second = e.subscribe([&](int) { calls.push_back("second"); });
  e.raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  e.raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "late"}));
}

}  // namespace
}  // namespace el
