// Sections:
//   [curves]     reference table, names, shake
//   [endings]    exact end value, onComplete once, kill-complete
//   [start]      delay and start value, creation from callbacks, two tweens on one value
//   [killing]    kill from callbacks, kill by target, the target index, stale refs
//   [targets]    destroyed targets
//   [time]       time scale and real time
//   [sequences]  order of steps and callbacks
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/tween/TweenNode.h"

namespace el {
namespace {

struct Probe : Object {
  const char* typeName() const override { return "Probe"; }
};

class TweenTest : public ::testing::Test {
 protected:
  void frame(double scaled, double real) { engine.update(scaled, real); }
  void frame(double dt) { engine.update(dt, dt); }
  TweenEngine engine;
};

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// ---------------------------------------------------------------------------------------------
// [curves]

// Computed apart from the code under test (python3, Penner's closed forms) at t = 0 .. 1 by 0.25.
struct CurveRow {
  Ease ease;
  bool defaults;  // use evaluate(e, t); otherwise the two parameters below
  float param, period;
  float v[5];
};
constexpr float kD = 0;  // unused parameter
// clang-format off
const CurveRow kCurves[] = {
    {Ease::Linear, true, kD, kD, {0, 0.25f, 0.5f, 0.75f, 1}},
    {Ease::InSine, true, kD, kD, {0, 0.07612047f, 0.2928932f, 0.6173166f, 1}},
    {Ease::OutSine, true, kD, kD, {0, 0.3826834f, 0.7071068f, 0.9238795f, 1}},
    {Ease::InOutSine, true, kD, kD, {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
    {Ease::InQuad, true, kD, kD, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {Ease::OutQuad, true, kD, kD, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::InOutQuad, true, kD, kD, {0, 0.125f, 0.5f, 0.875f, 1}},
    {Ease::InCubic, true, kD, kD, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Ease::OutCubic, true, kD, kD, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Ease::InOutCubic, true, kD, kD, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Ease::InQuart, true, kD, kD, {0, 0.00390625f, 0.0625f, 0.3164062f, 1}},
    {Ease::OutQuart, true, kD, kD, {0, 0.6835938f, 0.9375f, 0.9960938f, 1}},
    {Ease::InOutQuart, true, kD, kD, {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {Ease::InQuint, true, kD, kD, {0, 0.0009765625f, 0.03125f, 0.2373047f, 1}},
    {Ease::OutQuint, true, kD, kD, {0, 0.7626953f, 0.96875f, 0.9990234f, 1}},
    {Ease::InOutQuint, true, kD, kD, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InExpo, true, kD, kD, {0, 0.005524272f, 0.03125f, 0.1767767f, 1}},
    {Ease::OutExpo, true, kD, kD, {0, 0.8232233f, 0.96875f, 0.9944757f, 1}},
    {Ease::InOutExpo, true, kD, kD, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InCirc, true, kD, kD, {0, 0.03175416f, 0.1339746f, 0.3385622f, 1}},
    {Ease::OutCirc, true, kD, kD, {0, 0.6614378f, 0.8660254f, 0.9682458f, 1}},
    {Ease::InOutCirc, true, kD, kD, {0, 0.0669873f, 0.5f, 0.9330127f, 1}},
    {Ease::InBack, true, kD, kD, {0, -0.06413656f, -0.0876975f, 0.1825903f, 1}},
    {Ease::OutBack, true, kD, kD, {0, 0.8174097f, 1.087697f, 1.064137f, 1}},
    {Ease::InOutBack, true, kD, kD, {0, -0.09968184f, 0.5f, 1.099682f, 1}},
    {Ease::InElastic, true, kD, kD, {0, -0.005524272f, -0.015625f, 0.08838835f, 1}},
    {Ease::OutElastic, true, kD, kD, {0, 0.9116117f, 1.015625f, 1.005524f, 1}},
    {Ease::InOutElastic, true, kD, kD, {0, 0.01196944f, 0.5f, 0.9880306f, 1}},
    {Ease::InBounce, true, kD, kD, {0, 0.02734375f, 0.234375f, 0.5273438f, 1}},
    {Ease::OutBounce, true, kD, kD, {0, 0.4726562f, 0.765625f, 0.9726562f, 1}},
    {Ease::InOutBounce, true, kD, kD, {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
    // Explicit overshoot / amplitude and period; amplitude 0.5 acts as 1.
    {Ease::InBack, false, 3, 0, {0, -0.125f, -0.25f, 0, 1}},
    {Ease::OutBack, false, 0.5f, 0, {0, 0.6484375f, 0.9375f, 1.007812f, 1}},
    {Ease::InOutBack, false, 2.5f, 0, {0, -0.1757812f, 0.5f, 1.175781f, 1}},
    {Ease::InElastic, false, 2, 0.5f, {0, -0.005524272f, 0.03125f, -0.1767767f, 1}},
    {Ease::OutElastic, false, 1.5f, 0.4f, {0, 0.9852458f, 1.034939f, 0.9917264f, 1}},
    {Ease::InOutElastic, false, 0.5f, 0.6f, {0, 0.0078125f, 0.5f, 0.9921875f, 1}},
    {Ease::OutElastic, false, 1, 0.3f, {0, 0.9116117f, 1.015625f, 1.005524f, 1}},
    {Ease::InOutElastic, false, 1, 0.45f, {0, 0.01196944f, 0.5f, 0.9880306f, 1}},
};
// clang-format on

TEST(Easing, MatchesReferenceTable) {
  std::set<Ease> covered;
  for (const CurveRow& row : kCurves) {
    covered.insert(row.ease);
    for (int i = 0; i < 5; ++i) {
      float t = 0.25f * static_cast<float>(i);
      float got =
          row.defaults ? evaluate(row.ease, t) : evaluate(row.ease, t, row.param, row.period);
      EXPECT_NEAR(got, row.v[i], 2e-6f) << easeName(row.ease) << " p=" << row.param << " t=" << t;
    }
  }
  EXPECT_EQ(covered.size(), static_cast<size_t>(kEaseCount)) << "a curve has no reference row";
}

TEST(Easing, EndPointsAreExactAndOutOfRangeClamps) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(evaluate(e, 0.0f), 0.0f) << easeName(e);
    EXPECT_EQ(evaluate(e, 1.0f), 1.0f) << easeName(e);
    EXPECT_EQ(evaluate(e, -0.5f), 0.0f) << easeName(e);
    EXPECT_EQ(evaluate(e, 7.0f), 1.0f) << easeName(e);
  }
}

TEST(Easing, NamesRoundTripAndRejectUnknown) {
  std::set<std::string> names;
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i), back = Ease::Linear;
    names.insert(easeName(e));
    ASSERT_TRUE(easeFromName(easeName(e), back)) << easeName(e);
    EXPECT_EQ(back, e);
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kEaseCount));
  Ease e = Ease::Linear;
  EXPECT_TRUE(easeFromName("inOutBack", e));
  EXPECT_EQ(e, Ease::InOutBack);
  EXPECT_TRUE(easeFromName("outBounce", e));
  EXPECT_EQ(e, Ease::OutBounce);
  for (const char* bad : {"", "InSine", "insine", "inOut", "bounce", "outBounce "}) {
    EXPECT_FALSE(easeFromName(bad, e)) << '"' << bad << '"';
  }
}

TEST(Easing, ShakeIsRepeatableDecaysAndEndsAtZero) {
  const int points = 12;
  EXPECT_EQ(shakeOffset(0, points, 7, 0), 0.0f);
  EXPECT_EQ(shakeOffset(1, points, 7, 0), 0.0f);
  bool seedMatters = false, channelMatters = false, moves = false;
  for (int i = 1; i < 200; ++i) {
    float t = static_cast<float>(i) / 200;
    float v = shakeOffset(t, points, 7, 0);
    EXPECT_EQ(v, shakeOffset(t, points, 7, 0));
    // Under the envelope at the last random point passed.
    EXPECT_LE(std::fabs(v), 1.0f - std::floor(t * points) / points + 1e-6f) << t;
    seedMatters |= v != shakeOffset(t, points, 8, 0);
    channelMatters |= v != shakeOffset(t, points, 7, 1);
    moves |= std::fabs(v) > 0.05f;
  }
  EXPECT_TRUE(seedMatters);
  EXPECT_TRUE(channelMatters);
  EXPECT_TRUE(moves);
}

// ---------------------------------------------------------------------------------------------
// [endings]

// End values that lerp / slerp at 1 do not give back bit for bit from these starts.
struct EndCase {
  const char* name;
  std::vector<double> frames;  // update deltas; the tween lasts 1 s
};
const EndCase kEndCases[] = {
    {"one update of 100x the duration", {100.0}},
    {"frames that straddle the end", {0.3, 0.3, 0.3, 0.3, 0.3}},
    {"frames landing exactly on the end", {0.25, 0.25, 0.25, 0.25, 0.25}},
};

TEST_F(TweenTest, EndValueIsExactBeforeOnCompleteWhichRunsOnce) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.name);
    float f = 3.3f;
    Vec3 v{0.1f, 3.3f, -7.7f};
    const Vec3 vEnd{0.7f, 0.1f, 1e-3f};
    Quat q = Quat::euler({30, 45, 60});
    const Quat qEnd = Quat::euler({30.4f, 45, 60});
    int countInt = 0;
    std::vector<std::string> done;
    engine.to(&f, 0.1f, 1).setEase(Ease::InOutElastic).onComplete([&] {
      EXPECT_EQ(bits(f), bits(0.1f));
      done.push_back("float");
    });
    engine.to([&] { return v; }, [&](Vec3 x) { v = x; }, vEnd, 1).onComplete([&] {
      EXPECT_EQ(bits(v.x), bits(vEnd.x));
      EXPECT_EQ(bits(v.y), bits(vEnd.y));
      EXPECT_EQ(bits(v.z), bits(vEnd.z));
      done.push_back("vec3");
    });
    engine.to(&q, qEnd, 1).setEase(Ease::Linear).onComplete([&] {
      EXPECT_EQ(bits(q.x), bits(qEnd.x));
      EXPECT_EQ(bits(q.w), bits(qEnd.w));
      done.push_back("quat");
    });
    engine.counter(0, 7, 1, [&](int x) { countInt = x; }).onComplete([&] {
      EXPECT_EQ(countInt, 7);
      done.push_back("int");
    });
    for (double dt : c.frames) frame(dt);
    frame(1);  // nothing more fires after the end
    EXPECT_EQ(done, (std::vector<std::string>{"float", "vec3", "quat", "int"}));
    EXPECT_FALSE(engine.anyRunning());
    EXPECT_EQ(engine.count(), 0u);
  }
}

TEST_F(TweenTest, KillWithCompleteLandsOnEndAndFiresOnce) {
  Probe p;
  float x = 0;
  int completes = 0;
  TweenRef t = engine.to(&x, 9.9f, 10).setDelay(3).setTarget(&p).onComplete([&] { ++completes; });
  frame(1);  // still in its delay
  EXPECT_EQ(engine.kill(&p, true), 1);
  EXPECT_EQ(bits(x), bits(9.9f));
  t.kill(true);
  engine.killAll(true);
  frame(20);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.isActive());
}

// ---------------------------------------------------------------------------------------------
// [start]

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayEnds) {
  float x = 0;
  int writes = 0;
  engine
      .to([&] { return x; },
          [&](float v) {
            x = v;
            ++writes;
          },
          10.0f, 1)
      .setDelay(0.5)
      .setEase(Ease::Linear);
  frame(0.25);
  EXPECT_EQ(writes, 0);
  x = 4;       // changed during the delay: the tween must start from here
  frame(0.5);  // delay ends 0.25 into this frame; the rest is played
  EXPECT_FLOAT_EQ(x, 4 + 6 * 0.25f);

  float y = 0;
  engine.to(&y, 2.0f, 1).setDelay(1).setEase(Ease::Linear);
  y = 1;  // after creation, before the first update
  frame(1.5);
  EXPECT_FLOAT_EQ(y, 1.5f);
}

// Choice: a tween created by a callback during update() waits for the next update() and gets
// none of the time left in the frame that created it.
TEST_F(TweenTest, TweensCreatedFromCallbacksStartOnTheNextUpdate) {
  float y = 0;
  int ySets = 0;
  std::vector<float> many(3000, 0.0f);  // enough new slots to grow storage during the update
  engine.value(0, 1, 0.25, [](float) {}).onComplete([&] {
    engine
        .to([&] { return y; },
            [&](float v) {
              y = v;
              ++ySets;
            },
            1.0f, 1)
        .setEase(Ease::Linear);
    for (float& m : many) engine.to(&m, 1.0f, 1).setEase(Ease::Linear);
  });
  frame(0.5);
  EXPECT_EQ(ySets, 0);
  EXPECT_EQ(engine.count(), 3001u);
  frame(0.25);
  EXPECT_FLOAT_EQ(y, 0.25f);
  EXPECT_FLOAT_EQ(many.front(), 0.25f);
  EXPECT_FLOAT_EQ(many.back(), 0.25f);
}

// Both start in the same update, in creation order: `down` reads what `up` just wrote.
TEST_F(TweenTest, TwoTweensOnOneValueBothRunAndTheLaterWins) {
  float x = 0;
  TweenRef up = engine.to(&x, 10.0f, 1).setEase(Ease::Linear);
  TweenRef down = engine.to(&x, -10.0f, 1).setEase(Ease::Linear);
  frame(0.5);
  EXPECT_FLOAT_EQ(x, 5 + (-10 - 5) * 0.5f);
  down.kill();
  frame(0.25);
  EXPECT_FLOAT_EQ(x, 7.5f);
  EXPECT_TRUE(up.isActive());
}

// ---------------------------------------------------------------------------------------------
// [killing]

enum class Hook { OnUpdate, OnComplete };
enum class Victim { Earlier, Later, Self };
enum class How { ByRef, ByTarget };
struct KillCase {
  Hook hook;
  Victim victim;
  How how;
};

// In the second frame the killer's callback kills the victim. An earlier victim already moved in
// that frame; a later one must not; the killer killing itself loses its pending onComplete.
TEST_F(TweenTest, KillFromCallbacksStopsTheVictimWhereItIs) {
  for (Hook hook : {Hook::OnUpdate, Hook::OnComplete}) {
    for (Victim victim : {Victim::Earlier, Victim::Later, Victim::Self}) {
      for (How how : {How::ByRef, How::ByTarget}) {
        if (victim == Victim::Self && hook == Hook::OnComplete) continue;  // nothing left to stop
        SCOPED_TRACE(testing::Message()
                     << "hook " << int(hook) << " victim " << int(victim) << " how " << int(how));
        TweenEngine e;
        Probe victimTarget;
        float v = 0, k = 0;
        int vUpdates = 0, vCompletes = 0, kCompletes = 0, kUpdates = 0;
        TweenRef victimRef, killerRef;
        auto makeVictim = [&] {
          victimRef = e.to(&v, 1.0f, 1).setEase(Ease::Linear).setTarget(&victimTarget);
          victimRef.onUpdate([&] { ++vUpdates; }).onComplete([&] { ++vCompletes; });
        };
        auto doKill = [&] {
          if (how == How::ByRef)
            victimRef.kill();
          else
            e.kill(&victimTarget);
        };
        if (victim == Victim::Earlier) makeVictim();
        killerRef = e.to(&k, 1.0f, 0.2).setEase(Ease::Linear);
        if (victim == Victim::Self) killerRef.setTarget(&victimTarget);
        killerRef.onUpdate([&] {
          if (++kUpdates == 2 && hook == Hook::OnUpdate) doKill();
        });
        killerRef.onComplete([&] {
          ++kCompletes;
          if (hook == Hook::OnComplete) doKill();
        });
        if (victim == Victim::Later) makeVictim();
        if (victim == Victim::Self) victimRef = killerRef;

        e.update(0.1, 0.1);
        e.update(0.1, 0.1);  // the killer ends in this frame
        float vAfterKill = victim == Victim::Self ? k : v;
        e.update(0.5, 0.5);
        e.update(5, 5);
        if (victim == Victim::Self) {
          EXPECT_EQ(kCompletes, 0);
          EXPECT_EQ(kUpdates, 2);
          EXPECT_EQ(k, vAfterKill);
          continue;
        }
        EXPECT_FLOAT_EQ(v, victim == Victim::Earlier ? 0.2f : 0.1f);
        EXPECT_EQ(v, vAfterKill);
        EXPECT_EQ(vUpdates, victim == Victim::Earlier ? 2 : 1);
        EXPECT_EQ(vCompletes, 0);
        EXPECT_FALSE(victimRef.isActive());
      }
    }
  }
}

TEST_F(TweenTest, KillByTargetTouchesOnlyThatTarget) {
  Probe a, b;
  float x[6] = {};
  engine.to(&x[0], 1.0f, 1).setTarget(&a);
  engine.to(&x[1], 1.0f, 1).setTarget(&a).setDelay(2);
  SequenceRef s = engine.sequence().setTarget(&a);
  s.append(engine.to(&x[2], 1.0f, 1));
  engine.to(&x[3], 1.0f, 1).setTarget(&b);
  engine.to(&x[4], 1.0f, 1).setTarget(&a).setTarget(&b);  // re-targeted
  engine.to(&x[5], 1.0f, 1);
  EXPECT_TRUE(engine.isTweening(&a));
  EXPECT_EQ(engine.count(), 6u);
  EXPECT_EQ(engine.kill(&a), 3);
  EXPECT_FALSE(engine.isTweening(&a));
  EXPECT_EQ(engine.kill(&a), 0);
  EXPECT_TRUE(engine.isTweening(&b));
  EXPECT_EQ(engine.count(), 3u);
  frame(0.5);
  EXPECT_EQ(x[0] + x[1] + x[2], 0.0f);
  EXPECT_GT(x[3], 0.0f);
  EXPECT_GT(x[4], 0.0f);
  frame(1);
  EXPECT_FALSE(engine.isTweening(&b));  // completed tweens leave the index too
  EXPECT_FALSE(engine.isTweening(nullptr));
}

// Many targets with tweens added and removed in a scattered order keep every lookup right.
TEST_F(TweenTest, TargetIndexStaysConsistentUnderChurn) {
  std::vector<std::unique_ptr<Probe>> probes;
  std::vector<float> values(600, 0.0f);
  for (int i = 0; i < 300; ++i) {
    probes.push_back(std::make_unique<Probe>());
    engine.to(&values[2 * i], 1.0f, 1).setTarget(probes[i].get());
    engine.to(&values[2 * i + 1], 1.0f, 1).setTarget(probes[i].get());
  }
  for (int i = 0; i < 300; i += 3) EXPECT_EQ(engine.kill(probes[i].get()), 2);
  for (int i = 1; i < 300; i += 7) EXPECT_EQ(engine.kill(probes[i].get()), i % 3 == 0 ? 0 : 2);
  frame(0.1);
  for (int i = 0; i < 300; ++i) {
    bool killed = i % 3 == 0 || i % 7 == 1;
    EXPECT_EQ(engine.isTweening(probes[i].get()), !killed) << i;
  }
}

// The index against a plain map under random inserts, updates and erases, kept just under half
// full of its smallest table so that probe runs are long and often wrap around its end.
TEST(TweenTargetIndex, AgreesWithAMapUnderRandomChurn) {
  std::vector<Handle> handles(400);
  tween_detail::TargetIndex index;
  std::map<const Handle*, std::uint32_t> model;
  std::mt19937 rng(12345);
  for (int op = 0; op < 50000; ++op) {
    const Handle* key = &handles[rng() % handles.size()];
    if (model.size() >= 31 || rng() % 4 == 0) {
      key = model.empty() ? key : std::next(model.begin(), rng() % model.size())->first;
      index.erase(key);
      model.erase(key);
    } else {
      index.set(key, static_cast<std::uint32_t>(op));
      model[key] = static_cast<std::uint32_t>(op);
    }
    for (const auto& [k, v] : model) ASSERT_EQ(index.find(k), v) << op;
    ASSERT_EQ(index.find(key), model.count(key) ? model[key] : tween_detail::kNone) << op;
  }
  EXPECT_EQ(index.size(), model.size());
}

// The engine's index keeps only the slot of a target's first tween and reads the key from that
// record: under random adds (with and without delays, on nodes and on other objects), re-targets,
// kills by target and by ref, completions, adoption into sequences and the reuse of freed slots,
// kill(target) and isTweening keep agreeing with a plain list of what should be running.
TEST_F(TweenTest, TargetLookupAgreesWithAModelUnderChurn) {
  constexpr int kProbes = 30, kNodes = 10, kTargets = kProbes + kNodes;
  std::vector<std::unique_ptr<Object>> targets;
  for (int i = 0; i < kProbes; ++i) targets.push_back(std::make_unique<Probe>());
  for (int i = 0; i < kNodes; ++i) targets.push_back(std::make_unique<Node>("n"));
  struct Running {
    TweenRef ref;
    int target;
    bool endsNextFrame;
    bool fresh;  // not updated yet: may still join a sequence
  };
  std::vector<Running> model;
  std::vector<float> values(10000, 0.0f);
  size_t used = 0;
  std::mt19937 rng(2024);
  auto countOf = [&](int t) {
    return static_cast<int>(
        std::count_if(model.begin(), model.end(), [t](const Running& r) { return r.target == t; }));
  };
  for (int op = 0; op < 6000; ++op) {
    const int t = static_cast<int>(rng() % kTargets);
    switch (rng() % 9) {
      case 0:
      case 1:
      case 2: {
        const bool ends = rng() % 4 == 0;
        const double duration = ends ? 0.01 : 1000;
        TweenRef r = t >= kProbes && rng() % 2 == 0
                         ? engine.localPosition(static_cast<Node*>(targets[t].get()), Vec3{1, 2, 3},
                                                duration)
                         : engine.to(&values[used++], 1.0f, duration).setTarget(targets[t].get());
        if (!ends && rng() % 3 == 0) r.setDelay(0.5);
        model.push_back({r, t, ends, true});
        break;
      }
      case 3:
        if (!model.empty()) {
          Running& r = model[rng() % model.size()];
          r.ref.setTarget(targets[t].get());
          r.target = t;
        }
        break;
      case 4:
        ASSERT_EQ(engine.kill(targets[t].get(), rng() % 2 == 0), countOf(t)) << op;
        std::erase_if(model, [t](const Running& r) { return r.target == t; });
        break;
      case 5:
        if (!model.empty()) {
          size_t i = rng() % model.size();
          model[i].ref.kill(rng() % 2 == 0);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
      case 6: {
        auto it =
            std::find_if(model.begin(), model.end(), [](const Running& r) { return r.fresh; });
        if (it != model.end()) {
          engine.sequence().append(it->ref);  // leaves the index: found through the sequence now
          model.erase(it);
        }
        break;
      }
      default:
        frame(0.02);
        std::erase_if(model, [](const Running& r) { return r.endsNextFrame; });
        for (Running& r : model) r.fresh = false;
        break;
    }
    for (int k = 0; k < kTargets; ++k)
      ASSERT_EQ(engine.isTweening(targets[k].get()), countOf(k) > 0)
          << "op " << op << " target " << k;
  }
  for (const Running& r : model) EXPECT_TRUE(r.ref.isActive());
}

// A curve's parameters and a delay as the engine applies them. The rows run one after another on
// one engine and each ends recycled, so a later row reuses the records (and the side record of
// callbacks and an elastic period) of an earlier one: nothing of the earlier row may carry over.
TEST_F(TweenTest, CurveParametersAndDelaysSurviveRecordReuse) {
  struct Row {
    Ease ease;
    float param, period;  // period 0: the default
    double delay;
    bool withCallback;
  };
  const Row rows[] = {
      {Ease::OutElastic, 1.5f, 0.4f, 0, true},     {Ease::OutElastic, 1, 0, 0, true},
      {Ease::InOutElastic, 0.5f, 0.6f, 0.5, true}, {Ease::InOutElastic, 1, 0, 0.5, false},
      {Ease::OutBack, 2.5f, 0, 0.25, true},        {Ease::OutBack, 1.70158f, 0, 0, true},
  };
  for (const Row& row : rows) {
    float x = 0;
    int completions = 0;
    TweenRef r = engine.to(&x, 1.0f, 1).setEase(row.ease, row.param, row.period);
    if (row.delay > 0) r.setDelay(row.delay);
    if (row.withCallback) r.onComplete([&] { ++completions; });
    if (row.delay > 0) {
      frame(row.delay / 2);
      EXPECT_EQ(r.elapsed(), 0.0) << easeName(row.ease);  // still waiting
      EXPECT_EQ(x, 0.0f);
      frame(row.delay / 2 + 0.25);  // what is left past the delay plays at once
    } else {
      frame(0.25);
    }
    EXPECT_EQ(r.elapsed(), 0.25) << easeName(row.ease);
    EXPECT_NEAR(x, evaluate(row.ease, 0.25f, row.param, row.period), 1e-6f)
        << easeName(row.ease) << " p=" << row.param << " period=" << row.period;
    frame(5);
    frame(0);  // recycled
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(completions, row.withCallback ? 1 : 0);
  }
}

TEST_F(TweenTest, StaleRefsDoNothingToTheTweenReusingTheirSlot) {
  float x = 0, y = 0;
  TweenRef old = engine.to(&x, 1.0f, 0.1);
  frame(1);
  frame(0);  // recycled by now
  TweenRef fresh = engine.to(&y, 1.0f, 1).setEase(Ease::Linear);
  EXPECT_FALSE(old.isActive());
  old.kill();
  old.setEase(Ease::InExpo).setDelay(5);
  frame(0.5);
  EXPECT_TRUE(fresh.isActive());
  EXPECT_FLOAT_EQ(y, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// [targets]

TEST_F(TweenTest, DestroyedTargetDropsTweensSilently) {
  enum Where { Running, InDelay, InSequence };
  for (Where where : {Running, InDelay, InSequence}) {
    SCOPED_TRACE(where);
    TweenEngine e;
    auto target = std::make_unique<Probe>();
    int sets = 0, updates = 0, completes = 0, afterCallback = 0;
    float y = 0;
    TweenRef t = e.to([] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1)
                     .setTarget(target.get())
                     .onUpdate([&] { ++updates; })
                     .onComplete([&] { ++completes; });
    SequenceRef s;
    if (where == InDelay) t.setDelay(0.5);
    if (where == InSequence) {
      s = e.sequence().append(t).append(e.to(&y, 1.0f, 0.5)).appendCallback([&] {
        ++afterCallback;
      });
    }
    e.update(0.1, 0.1);
    int setsBefore = sets, updatesBefore = updates;
    target.reset();
    e.update(0.3, 0.3);
    e.update(5, 5);
    EXPECT_EQ(sets, setsBefore);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(t.isActive());
    if (where == InSequence) {  // the rest of the sequence goes on
      EXPECT_EQ(afterCallback, 1);
      EXPECT_EQ(y, 1.0f);
    }
    EXPECT_EQ(e.count(), 0u);
  }
}

// ---------------------------------------------------------------------------------------------
// [time]

TEST_F(TweenTest, ScaledTweensIntegrateScaledTimeAndRealTimeOnesIgnoreIt) {
  float scaled = 0, real = 0;
  engine.to(&scaled, 10.0f, 10).setEase(Ease::Linear);
  engine.to(&real, 10.0f, 10).setEase(Ease::Linear).setRealTime();
  struct Frame {
    double scale;
  };
  const Frame frames[] = {{1}, {0.5}, {0}, {0}, {2}, {0.25}, {1}};
  double sumScaled = 0, sumReal = 0;
  for (const Frame& f : frames) {
    double dt = 0.1;
    frame(dt * f.scale, dt);
    sumScaled += dt * f.scale;
    sumReal += dt;
    EXPECT_NEAR(scaled, sumScaled, 1e-5) << "scale " << f.scale;
    EXPECT_NEAR(real, sumReal, 1e-5);
  }
}

// ---------------------------------------------------------------------------------------------
// [sequences]

// Timeline:  i@0.25  A x:0->1 [0,1]  c1@1  B x->5 delay .5 [1,2.5]  C joined y->2 [1,1.5]
//            interval to 3.5, inner sequence (D z->3 [3.5,4], "inner"@4)  c2@4  done.
TEST_F(TweenTest, SequenceRunsEveryStepInOrderWhateverTheFrameSize) {
  for (double dt : {1000.0, 0.05, 0.3}) {
    SCOPED_TRACE(dt);
    TweenEngine e;
    float x = 0, y = 0, z = 0;
    std::vector<std::string> log;
    std::vector<float> bValues;
    auto note = [&](std::string what) { return [&log, what] { log.push_back(what); }; };
    TweenRef a = e.to(&x, 1.0f, 1).onComplete([&] { log.push_back("A " + std::to_string(x)); });
    TweenRef b = e.to([&] { return x; },
                      [&](float v) {
                        x = v;
                        bValues.push_back(v);
                      },
                      5.0f, 1)
                     .setDelay(0.5)
                     .onComplete([&] { log.push_back("B " + std::to_string(x)); });
    TweenRef c = e.to(&y, 2.0f, 0.5).onComplete([&] { log.push_back("C " + std::to_string(y)); });
    TweenRef d = e.to(&z, 3.0f, 0.5).onComplete([&] { log.push_back("D " + std::to_string(z)); });
    SequenceRef inner = e.sequence().append(d).appendCallback(note("inner"));
    SequenceRef s = e.sequence()
                        .append(a)
                        .appendCallback([&] { log.push_back("c1 " + std::to_string(x)); })
                        .append(b)
                        .join(c)
                        .insertCallback(0.25, note("i"))
                        .appendInterval(1)
                        .append(inner)
                        .appendCallback(note("c2"))
                        .onComplete(note("done"));
    EXPECT_EQ(e.count(), 1u);
    EXPECT_DOUBLE_EQ(s.duration(), 4.0);
    for (int i = 0; i < 1000 && s.isActive(); ++i) e.update(dt, dt);
    EXPECT_EQ(log, (std::vector<std::string>{"i", "A 1.000000", "c1 1.000000", "C 2.000000",
                                             "B 5.000000", "D 3.000000", "inner", "c2", "done"}));
    for (float v : bValues) EXPECT_GE(v, 1.0f);  // B started from A's end, not from 0
    EXPECT_FALSE(e.anyRunning());
  }
}

TEST_F(TweenTest, SequenceKilledFromItsOwnCallbackStopsThere) {
  float x = 0, y = 0;
  int after = 0;
  SequenceRef s = engine.sequence();
  s.append(engine.to(&x, 1.0f, 1))
      .appendCallback([&] { s.kill(); })
      .append(engine.to(&y, 1.0f, 1))
      .appendCallback([&] { ++after; })
      .onComplete([&] { ++after; });
  frame(100);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(after, 0);
  EXPECT_FALSE(s.isActive());
}

TEST_F(TweenTest, SequenceKillCompleteRunsTheRestInOrder) {
  float x = 0;
  std::vector<std::string> log;
  SequenceRef s = engine.sequence();
  s.append(engine.to(&x, 1.0f, 1))
      .appendCallback([&] { log.push_back("c1"); })
      .append(engine.to(&x, 4.0f, 1).onComplete([&] { log.push_back("x=" + std::to_string(x)); }))
      .onComplete([&] { log.push_back("done"); });
  frame(0.5);
  s.kill(true);
  s.kill(true);
  frame(5);
  EXPECT_EQ(log, (std::vector<std::string>{"c1", "x=4.000000", "done"}));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndLandsOnItsCentre) {
  Vec3 p{1, 2, 3};
  const Vec3 centre = p;
  engine.shake([&] { return p; }, [&](Vec3 v) { p = v; }, 1, Vec3{0.5f, 0, 2}, 20, 3);
  bool moved = false;
  for (int i = 0; i < 9; ++i) {
    frame(0.1);
    EXPECT_LE(std::fabs(p.x - centre.x), 0.5f + 1e-6f);
    EXPECT_EQ(p.y, centre.y);  // no strength on y
    EXPECT_LE(std::fabs(p.z - centre.z), 2.0f + 1e-6f);
    moved |= p.x != centre.x;
  }
  EXPECT_TRUE(moved);
  frame(0.5);
  EXPECT_EQ(p, centre);
}

}  // namespace
}  // namespace el
