// One pass of onFrame / onFixedStep over the components, while the components change the trees
// they run in: what each pass calls is the list of components at its start, less those that
// stop being enabled and active or are destroyed before their turn.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace el {
namespace {

std::vector<std::string> g_calls;

// Notes its frames and fixed steps; `act` runs in its first onFrame.
class Actor : public Component {
  EL_TYPE(Actor)
 public:
  std::string name;
  std::function<void()> act;
  void onStart() override { g_calls.push_back(name + ".start"); }
  void onFrame() override {
    g_calls.push_back(name + ".frame");
    if (auto a = std::move(act)) a();
  }
  void onFixedStep() override { g_calls.push_back(name + ".fixed"); }
};

// Neither hook of its own: the runtime stops calling it, and it must not matter.
class Quiet : public Component {
  EL_TYPE(Quiet)
};

// Its onFrame comes from a base class that is not the component base.
class Ticking : public Component {
  EL_TYPE(Ticking)
 public:
  void onFrame() override { g_calls.push_back("tick"); }
};
class Derived : public Ticking {
  EL_TYPE(Derived)
};

class FramePassTest : public ::testing::Test {
 public:
  void SetUp() override {
    g_calls.clear();
    Log::setEcho(false);
    rt.fixedDeltaTime = 1.0;  // no fixed step in a 1/60 s frame unless a test asks for one
    rt.setSceneSource({{"A", "B"}, [this](const std::string& name, Scene& s) {
                         Node* root = s.createRoot(name);
                         for (const char* n : {"a", "b", "c"}) {
                           auto* actor = root->addChild(n)->addComponent<Actor>();
                           actor->name = name + "." + n;
                           actors[n] = actor;
                         }
                         return true;
                       }});
    rt.loadNow("A");
    rt.frame(1.0 / 60);
    g_calls.clear();
  }
  Node* node(const char* n) { return rt.activeScene()->find(std::string("A/") + n); }
  std::vector<std::string> frame() {
    g_calls.clear();
    rt.frame(1.0 / 60);
    return g_calls;
  }
  Runtime rt;
  std::map<std::string, Actor*> actors;
};

using Calls = std::vector<std::string>;

TEST_F(FramePassTest, ChangesMadeDuringAPassApplyToTheComponentsNotYetCalled) {
  struct Case {
    const char* what;
    std::function<void(FramePassTest&)> change;  // made by "a" in its onFrame
    Calls thisFrame, nextFrame;
  };
  const std::vector<Case> cases = {
      {"a later one disabled",
       [](FramePassTest& t) { t.actors["c"]->setEnabled(false); },
       {"A.a.frame", "A.b.frame"},
       {"A.a.frame", "A.b.frame"}},
      {"a later node deactivated",
       [](FramePassTest& t) { t.node("b")->setActive(false); },
       {"A.a.frame", "A.c.frame"},
       {"A.a.frame", "A.c.frame"}},
      {"a later one destroyed",
       [](FramePassTest& t) { t.actors["b"]->destroy(); },
       {"A.a.frame", "A.c.frame"},
       {"A.a.frame", "A.c.frame"}},
      {"a component added: it starts next frame",
       [](FramePassTest& t) { t.node("a")->addComponent<Actor>()->name = "new"; },
       {"A.a.frame", "A.b.frame", "A.c.frame"},
       {"new.start", "A.a.frame", "new.frame", "A.b.frame", "A.c.frame"}},
      {"an inactive node activated: not this pass",
       [](FramePassTest& t) { t.node("c")->setActive(true); },
       {"A.a.frame", "A.b.frame"},
       {"A.a.frame", "A.b.frame", "A.c.frame"}},
      {"the scene replaced: its components are freed",
       [](FramePassTest& t) { t.rt.loadNow("B"); },
       {"A.a.frame"},
       {"B.a.start", "B.b.start", "B.c.start", "B.a.frame", "B.b.frame", "B.c.frame"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (std::string(c.what).starts_with("an inactive")) {
      node("c")->setActive(false);
      frame();
    }
    actors["a"]->act = [this, &c] { c.change(*this); };
    EXPECT_EQ(frame(), c.thisFrame);
    EXPECT_EQ(frame(), c.nextFrame);
  }
}

TEST_F(FramePassTest, ComponentsWithoutTheirOwnHooksDoNotHideTheOthers) {
  // Quiet ones in between, added before and after the runtime learnt that they have no hooks.
  rt.fixedDeltaTime = 1.0 / 60;
  node("a")->addComponent<Quiet>();
  frame();
  node("b")->addComponent<Quiet>();
  node("b")->addChild("d")->addComponent<Derived>();
  EXPECT_EQ(frame(), (Calls{"A.a.fixed", "A.b.fixed", "A.c.fixed", "A.a.frame", "A.b.frame", "tick",
                            "A.c.frame"}));
  EXPECT_EQ(frame(), (Calls{"A.a.fixed", "A.b.fixed", "A.c.fixed", "A.a.frame", "A.b.frame", "tick",
                            "A.c.frame"}));
  // The same lists stand until the trees change; then the order follows the new tree.
  node("a")->setSiblingIndex(2);
  EXPECT_EQ(frame(), (Calls{"A.b.fixed", "A.c.fixed", "A.a.fixed", "A.b.frame", "tick", "A.c.frame",
                            "A.a.frame"}));
}

}  // namespace
}  // namespace el
