// The tween engine against tweeny (a C++ tweening library) and against a plain loop over an array
// (the floor: what the arithmetic alone costs), with N running Vec3 position tweens:
//   Update*   ns per tween per frame; bytes and allocations per frame once running
//   Create*   ns to create one tween
//   Kill* / IsTweening / AnyRunning   with 100,000 running, 10 per target
// All curves are out-quad. Counters per_tween and per_op are the time of one item (not of one
// iteration), e.g. "7.5ns".
// The Frame* benchmarks time every frame on its own (mean/median/p95/p99 ns per tween) for the
// work a learner's scenes do, each engine at its best setting for it:
//   FrameFloat*      one float through a pointer: ours, tweeny with one float, a plain loop
//   FrameNode*       the app's node position tween on nodes in creation order (Contiguous) and
//                    on nodes spread over the heap, visited in random order (Scattered): ours
//                    (tweenLocalMove), tweeny with three floats handing them to the node, a loop
//   Bytes*           heap bytes held per tween, 100,000 created in an empty engine
//   CreateCold*      ns per tween into a new engine (its storage grows), next to the warm ones
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <vector>

#include "FrameStats.h"
#include "platform/core/Node.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"

// ---------------------------------------------------------------------------------------------
// Allocation counting: every operator new of the process passes here. (GCC's mismatched-new-delete
// check flags a replaced pair built on malloc/free, which is exactly what this is.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// g_live: bytes held right now, as malloc counts them (what a block really takes).
namespace {
std::uint64_t g_allocs = 0;
std::uint64_t g_bytes = 0;
std::int64_t g_live = 0;
void* counted(void* p) {
  if (!p) throw std::bad_alloc();
  g_live += static_cast<std::int64_t>(malloc_usable_size(p));
  return p;
}
void uncounted(void* p) {
  if (p) g_live -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
  ++g_allocs;
  g_bytes += n;
  return counted(std::malloc(n ? n : 1));
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  ++g_allocs;
  g_bytes += n;
  return counted(std::aligned_alloc(
      static_cast<std::size_t>(a),
      (n + static_cast<std::size_t>(a) - 1) & ~(static_cast<std::size_t>(a) - 1)));
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { uncounted(p); }

namespace {

using el::Ease;
using el::TweenEngine;
using el::Vec3;

struct Probe : el::Object {
  const char* typeName() const override { return "Probe"; }
};

constexpr double kFrame = 1.0 / 60;
constexpr double kLong = 1e6;  // seconds: tweens that keep running through the whole benchmark

Vec3 endOf(size_t i) { return {static_cast<float>(i), 1.0f, -static_cast<float>(i)}; }

// Allocation counters for the timed loop only, reported per frame.
struct AllocWatch {
  std::uint64_t allocs = g_allocs, bytes = g_bytes;
  void report(benchmark::State& s) const {
    // Read both before writing a counter: the counters map allocates.
    double frames = static_cast<double>(s.iterations());
    double a = static_cast<double>(g_allocs - allocs), b = static_cast<double>(g_bytes - bytes);
    s.counters["allocs/frame"] = a / frames;
    s.counters["bytes/frame"] = b / frames;
  }
};

void perTween(benchmark::State& s, size_t n) {
  s.counters["per_tween"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------------------------
// Update: one frame of N running tweens.

// Ours, through a pointer (the kind the runtime uses for transform fields).
void UpdateOursPointer(benchmark::State& s) {
  const auto n = static_cast<size_t>(s.range(0));
  TweenEngine e;
  std::vector<Vec3> pos(n);
  for (size_t i = 0; i < n; ++i) e.to(&pos[i], endOf(i), kLong).setEase(Ease::OutQuad);
  e.update(kFrame, kFrame);
  AllocWatch w;
  for (auto _ : s) {
    e.update(kFrame, kFrame);
    benchmark::DoNotOptimize(pos.data());
  }
  w.report(s);
  perTween(s, n);
}

// Ours, through getter/setter std::functions and with a target (checked every frame).
void UpdateOursAccessorTarget(benchmark::State& s) {
  const auto n = static_cast<size_t>(s.range(0));
  TweenEngine e;
  std::vector<Vec3> pos(n);
  std::vector<std::unique_ptr<Probe>> targets(n);
  for (size_t i = 0; i < n; ++i) {
    targets[i] = std::make_unique<Probe>();
    Vec3* p = &pos[i];
    e.to([p] { return *p; }, [p](Vec3 v) { *p = v; }, endOf(i), kLong)
        .setEase(Ease::OutQuad)
        .setTarget(targets[i].get());
  }
  e.update(kFrame, kFrame);
  AllocWatch w;
  for (auto _ : s) {
    e.update(kFrame, kFrame);
    benchmark::DoNotOptimize(pos.data());
  }
  w.report(s);
  perTween(s, n);
}

using Tweeny3 = tweeny::tween<float, float, float>;
// tweeny keeps durations in uint16 milliseconds: the longest tween is 65.5 s, so the tweens are
// rewound (outside the timing) before they could end.
constexpr std::uint16_t kTweenyMs = 65000;
constexpr std::int32_t kTweenyFrameMs = 16;
Tweeny3 makeTweeny(size_t i) {
  Vec3 end = endOf(i);
  return tweeny::from(0.0f, 0.0f, 0.0f)
      .to(end.x, end.y, end.z)
      .during(kTweenyMs)
      .via(tweeny::easing::quadraticOut);
}

void UpdateTweeny(benchmark::State& s) {
  const auto n = static_cast<size_t>(s.range(0));
  std::vector<Vec3> pos(n);
  std::vector<Tweeny3> tw;
  tw.reserve(n);
  for (size_t i = 0; i < n; ++i) tw.push_back(makeTweeny(i));
  AllocWatch w;
  int frames = 0;
  for (auto _ : s) {
    for (size_t i = 0; i < n; ++i) {
      const auto& v = tw[i].step(kTweenyFrameMs);
      pos[i] = {v[0], v[1], v[2]};
    }
    benchmark::DoNotOptimize(pos.data());
    if (++frames == 3000) {
      s.PauseTiming();
      for (auto& t : tw) t.seek(0.0f, true);
      frames = 0;
      s.ResumeTiming();
    }
  }
  w.report(s);
  perTween(s, n);
}

// The floor: the same arithmetic over a flat array, no engine.
struct Plain {
  Vec3 from, to;
  float elapsed, duration;
  Vec3* out;
};
inline float outQuad(float t) { return 1 - (1 - t) * (1 - t); }

void UpdateFloor(benchmark::State& s) {
  const auto n = static_cast<size_t>(s.range(0));
  std::vector<Vec3> pos(n);
  std::vector<Plain> items(n);
  for (size_t i = 0; i < n; ++i)
    items[i] = {Vec3{}, endOf(i), 0, static_cast<float>(kLong), &pos[i]};
  AllocWatch w;
  for (auto _ : s) {
    for (Plain& p : items) {
      p.elapsed += static_cast<float>(kFrame);
      float t = p.elapsed < p.duration ? p.elapsed / p.duration : 1.0f;
      *p.out = el::lerp(p.from, p.to, outQuad(t));
    }
    benchmark::DoNotOptimize(pos.data());
  }
  w.report(s);
  perTween(s, n);
}

// ---------------------------------------------------------------------------------------------
// Create: ns per tween, 1,000 per iteration into a warm engine (slots already grown).

constexpr int kBatch = 1000;

void perOp(benchmark::State& s, int n) {
  s.counters["per_op"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void CreateOursPointer(benchmark::State& s) {
  TweenEngine e;
  std::vector<Vec3> pos(kBatch);
  for (auto _ : s) {
    for (int i = 0; i < kBatch; ++i) e.to(&pos[i], endOf(i), 1.0).setEase(Ease::OutQuad);
    s.PauseTiming();
    e.killAll();  // recycles the slots
    s.ResumeTiming();
  }
  perOp(s, kBatch);
}

void CreateOursAccessorTarget(benchmark::State& s) {
  TweenEngine e;
  std::vector<Vec3> pos(kBatch);
  std::vector<std::unique_ptr<Probe>> targets(kBatch);
  for (auto& t : targets) t = std::make_unique<Probe>();
  for (auto _ : s) {
    for (int i = 0; i < kBatch; ++i) {
      Vec3* p = &pos[i];
      e.to([p] { return *p; }, [p](Vec3 v) { *p = v; }, endOf(i), 1.0)
          .setEase(Ease::OutQuad)
          .setTarget(targets[i].get());
    }
    s.PauseTiming();
    e.killAll();
    s.ResumeTiming();
  }
  perOp(s, kBatch);
}

void CreateTweeny(benchmark::State& s) {
  std::vector<Tweeny3> tw;
  tw.reserve(kBatch);
  for (auto _ : s) {
    for (int i = 0; i < kBatch; ++i) tw.push_back(makeTweeny(i));
    s.PauseTiming();
    tw.clear();
    s.ResumeTiming();
  }
  perOp(s, kBatch);
}

void CreateFloor(benchmark::State& s) {
  std::vector<Vec3> pos(kBatch);
  std::vector<Plain> items;
  items.reserve(kBatch);
  for (auto _ : s) {
    for (int i = 0; i < kBatch; ++i) items.push_back({pos[i], endOf(i), 0, 1.0f, &pos[i]});
    benchmark::DoNotOptimize(items.data());
    s.PauseTiming();
    items.clear();
    s.ResumeTiming();
  }
  perOp(s, kBatch);
}

// ---------------------------------------------------------------------------------------------
// Lookups with 100,000 running: 10,000 targets with 10 tweens each.

constexpr size_t kRunning = 100000, kPerTarget = 10, kTargets = kRunning / kPerTarget;

struct Crowd {
  TweenEngine e;
  std::vector<Vec3> pos = std::vector<Vec3>(kRunning);
  std::vector<std::unique_ptr<Probe>> targets;
  Crowd() {
    for (size_t t = 0; t < kTargets; ++t) {
      targets.push_back(std::make_unique<Probe>());
      refill(t);
    }
    e.update(kFrame, kFrame);
  }
  void refill(size_t t) {
    for (size_t k = 0; k < kPerTarget; ++k) {
      size_t i = t * kPerTarget + k;
      e.to(&pos[i], endOf(i), kLong).setTarget(targets[t].get());
    }
  }
};

// kill(target) of a target with 10 tweens; the tweens are re-created outside the timing.
void KillTargetOurs(benchmark::State& s) {
  Crowd c;
  constexpr size_t kPerIteration = 2000;
  size_t next = 0;
  for (auto _ : s) {
    size_t first = next;
    for (size_t k = 0; k < kPerIteration; ++k) {
      benchmark::DoNotOptimize(c.e.kill(c.targets[next].get()));
      next = (next + 1) % kTargets;
    }
    s.PauseTiming();
    for (size_t k = 0; k < kPerIteration; ++k) c.refill((first + k) % kTargets);
    c.e.update(0, 0);  // recycles the killed slots
    s.ResumeTiming();
  }
  perOp(s, kPerIteration);
  s.counters["running"] = static_cast<double>(c.e.count());
}

// What kill(target) costs without an index: a scan of every running tween's target.
void KillTargetScan(benchmark::State& s) {
  struct Entry {
    const el::Object* target;
    bool live;
  };
  std::vector<std::unique_ptr<Probe>> targets(kTargets);
  for (auto& t : targets) t = std::make_unique<Probe>();
  std::vector<Entry> entries(kRunning);
  for (size_t i = 0; i < kRunning; ++i) entries[i] = {targets[i / kPerTarget].get(), true};
  size_t next = 0;
  for (auto _ : s) {
    const el::Object* t = targets[next].get();
    int killed = 0;
    for (Entry& en : entries) {
      if (en.target == t && en.live) {
        en.live = false;
        ++killed;
      }
    }
    benchmark::DoNotOptimize(killed);
    for (size_t k = 0; k < kPerTarget; ++k) entries[next * kPerTarget + k].live = true;
    next = (next + 1) % kTargets;
  }
  perOp(s, 1);
}

void IsTweeningOurs(benchmark::State& s) {
  Crowd c;
  std::vector<std::unique_ptr<Probe>> idle(kTargets);  // never tweened: the misses
  for (auto& t : idle) t = std::make_unique<Probe>();
  size_t next = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(c.e.isTweening(c.targets[next].get()));
    benchmark::DoNotOptimize(c.e.isTweening(idle[next].get()));
    next = (next + 1) % kTargets;
  }
  perOp(s, 2);
}

void AnyRunningOurs(benchmark::State& s) {
  Crowd c;
  for (auto _ : s) benchmark::DoNotOptimize(c.e.anyRunning());
  perOp(s, 1);
}

// ---------------------------------------------------------------------------------------------
// Frames timed one by one, per tween.

constexpr int kStatFrames = 600;

void FrameFloatOurs(benchmark::State& s) {
  const auto n = static_cast<size_t>(s.range(0));
  TweenEngine e;
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) e.to(&v[i], static_cast<float>(i), kLong).setEase(Ease::OutQuad);
  e.update(kFrame, kFrame);
  auto us = el::bench::timeEachFrame(
      s,
      [&] {
        e.update(kFrame, kFrame);
        benchmark::DoNotOptimize(v.data());
      },
      &g_allocs);
  el::bench::reportFrames(s, us, static_cast<double>(n));
}

using Tweeny1 = tweeny::tween<float>;
void FrameFloatTweeny(benchmark::State& s) {
  const auto n = static_cast<size_t>(s.range(0));
  std::vector<float> v(n);
  std::vector<Tweeny1> tw;
  tw.reserve(n);
  for (size_t i = 0; i < n; ++i)
    tw.push_back(tweeny::from(0.0f)
                     .to(static_cast<float>(i))
                     .during(kTweenyMs)
                     .via(tweeny::easing::quadraticOut));
  auto us = el::bench::timeEachFrame(
      s,
      [&] {
        for (size_t i = 0; i < n; ++i) v[i] = tw[i].step(kTweenyFrameMs);
        benchmark::DoNotOptimize(v.data());
      },
      &g_allocs);
  el::bench::reportFrames(s, us, static_cast<double>(n));
}

void FrameFloatFloor(benchmark::State& s) {
  struct Item {
    float from, to, elapsed, duration;
    float* out;
  };
  const auto n = static_cast<size_t>(s.range(0));
  std::vector<float> v(n);
  std::vector<Item> items(n);
  for (size_t i = 0; i < n; ++i)
    items[i] = {0, static_cast<float>(i), 0, static_cast<float>(kLong), &v[i]};
  auto us = el::bench::timeEachFrame(s, [&] {
    for (Item& it : items) {
      it.elapsed += static_cast<float>(kFrame);
      float t = it.elapsed < it.duration ? it.elapsed / it.duration : 1.0f;
      *it.out = it.from + (it.to - it.from) * outQuad(t);
    }
    benchmark::DoNotOptimize(v.data());
  });
  el::bench::reportFrames(s, us, static_cast<double>(n));
}

// N nodes; scattered: each between heap blocks of 64 to 1,024 bytes (as a node's name, children
// and components would be) and handed out in random order.
struct Nodes {
  std::vector<std::unique_ptr<el::Node>> owned;
  std::vector<std::unique_ptr<char[]>> padding;
  std::vector<el::Node*> order;
  Nodes(size_t n, bool scattered) {
    std::mt19937 rng(7);
    for (size_t i = 0; i < n; ++i) {
      if (scattered) padding.push_back(std::make_unique<char[]>(64 + rng() % 960));
      owned.push_back(std::make_unique<el::Node>("n"));
    }
    for (auto& o : owned) order.push_back(o.get());
    if (scattered) std::shuffle(order.begin(), order.end(), rng);
  }
};

void frameNodeOurs(benchmark::State& s, bool scattered) {
  const auto n = static_cast<size_t>(s.range(0));
  TweenEngine e;
  el::setCurrentTweenEngine(&e);
  Nodes nodes(n, scattered);
  for (size_t i = 0; i < n; ++i) el::tweenLocalMove(nodes.order[i], endOf(i), kLong);
  e.update(kFrame, kFrame);
  auto us = el::bench::timeEachFrame(
      s, [&] { e.update(kFrame, kFrame); }, &g_allocs);
  el::bench::reportFrames(s, us, static_cast<double>(n));
  el::setCurrentTweenEngine(nullptr);
}

void frameNodeTweeny(benchmark::State& s, bool scattered) {
  const auto n = static_cast<size_t>(s.range(0));
  Nodes nodes(n, scattered);
  std::vector<Tweeny3> tw;
  tw.reserve(n);
  for (size_t i = 0; i < n; ++i) tw.push_back(makeTweeny(i));
  auto us = el::bench::timeEachFrame(s, [&] {
    for (size_t i = 0; i < n; ++i) {
      const auto& v = tw[i].step(kTweenyFrameMs);
      nodes.order[i]->setLocalPosition({v[0], v[1], v[2]});
    }
  });
  el::bench::reportFrames(s, us, static_cast<double>(n));
}

void frameNodeFloor(benchmark::State& s, bool scattered) {
  struct Item {
    Vec3 from, to;
    float elapsed, duration;
    el::Node* node;
  };
  const auto n = static_cast<size_t>(s.range(0));
  Nodes nodes(n, scattered);
  std::vector<Item> items(n);
  for (size_t i = 0; i < n; ++i)
    items[i] = {Vec3{}, endOf(i), 0, static_cast<float>(kLong), nodes.order[i]};
  auto us = el::bench::timeEachFrame(s, [&] {
    for (Item& it : items) {
      it.elapsed += static_cast<float>(kFrame);
      float t = it.elapsed < it.duration ? it.elapsed / it.duration : 1.0f;
      it.node->setLocalPosition(el::lerp(it.from, it.to, outQuad(t)));
    }
  });
  el::bench::reportFrames(s, us, static_cast<double>(n));
}

void FrameNodeContiguousOurs(benchmark::State& s) { frameNodeOurs(s, false); }
void FrameNodeScatteredOurs(benchmark::State& s) { frameNodeOurs(s, true); }
void FrameNodeContiguousTweeny(benchmark::State& s) { frameNodeTweeny(s, false); }
void FrameNodeScatteredTweeny(benchmark::State& s) { frameNodeTweeny(s, true); }
void FrameNodeContiguousFloor(benchmark::State& s) { frameNodeFloor(s, false); }
void FrameNodeScatteredFloor(benchmark::State& s) { frameNodeFloor(s, true); }

// ---------------------------------------------------------------------------------------------
// Bytes per tween: what 100,000 tweens hold on the heap once created (their storage, lists and
// index as the allocator counts them; the values and targets are the caller's).

constexpr size_t kBytesN = 100000;

template <class Make>
void bytesPer(benchmark::State& s, Make make) {
  double bytes = 0;
  for (auto _ : s) {
    std::int64_t before = g_live;
    auto keep = make();
    bytes = static_cast<double>(g_live - before) / kBytesN;
    benchmark::DoNotOptimize(keep);
  }
  s.counters["bytes_per_tween"] = bytes;
}

void BytesOursFloat(benchmark::State& s) {
  std::vector<float> v(kBytesN);
  bytesPer(s, [&] {
    auto e = std::make_unique<TweenEngine>();
    for (size_t i = 0; i < kBytesN; ++i) e->to(&v[i], 1.0f, 1.0);
    return e;
  });
}

void BytesOursNode(benchmark::State& s) {
  Nodes nodes(kBytesN, false);
  bytesPer(s, [&] {
    auto e = std::make_unique<TweenEngine>();
    el::setCurrentTweenEngine(e.get());
    for (size_t i = 0; i < kBytesN; ++i) el::tweenLocalMove(nodes.order[i], endOf(i), 1.0);
    el::setCurrentTweenEngine(nullptr);
    return e;
  });
}

void BytesOursAccessorTarget(benchmark::State& s) {
  std::vector<Vec3> pos(kBytesN);
  std::vector<std::unique_ptr<Probe>> targets(kBytesN);
  for (auto& t : targets) t = std::make_unique<Probe>();
  bytesPer(s, [&] {
    auto e = std::make_unique<TweenEngine>();
    for (size_t i = 0; i < kBytesN; ++i) {
      Vec3* p = &pos[i];
      e->to([p] { return *p; }, [p](Vec3 v) { *p = v; }, endOf(i), 1.0).setTarget(targets[i].get());
    }
    return e;
  });
}

void BytesTweenyFloat(benchmark::State& s) {
  bytesPer(s, [&] {
    std::vector<Tweeny1> tw;
    tw.reserve(kBytesN);
    for (size_t i = 0; i < kBytesN; ++i)
      tw.push_back(tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut));
    return tw;
  });
}

void BytesTweenyVec3(benchmark::State& s) {
  bytesPer(s, [&] {
    std::vector<Tweeny3> tw;
    tw.reserve(kBytesN);
    for (size_t i = 0; i < kBytesN; ++i) tw.push_back(makeTweeny(i));
    return tw;
  });
}

void BytesFloor(benchmark::State& s) {
  bytesPer(s, [&] {
    std::vector<Plain> items;
    items.reserve(kBytesN);
    for (size_t i = 0; i < kBytesN; ++i) items.push_back({Vec3{}, endOf(i), 0, 1.0f, nullptr});
    return items;
  });
}

// ---------------------------------------------------------------------------------------------
// Creation cold: a new engine each time, its storage growing as the tweens come.

void CreateColdOursPointer(benchmark::State& s) {
  std::vector<Vec3> pos(kBatch);
  for (auto _ : s) {
    s.PauseTiming();
    auto e = std::make_unique<TweenEngine>();
    s.ResumeTiming();
    for (int i = 0; i < kBatch; ++i) e->to(&pos[i], endOf(i), 1.0).setEase(Ease::OutQuad);
    s.PauseTiming();
    e.reset();
    s.ResumeTiming();
  }
  perOp(s, kBatch);
}

void CreateColdTweeny(benchmark::State& s) {
  for (auto _ : s) {
    std::vector<Tweeny3> tw;
    for (int i = 0; i < kBatch; ++i) tw.push_back(makeTweeny(i));
    s.PauseTiming();
    tw = {};
    s.ResumeTiming();
  }
  perOp(s, kBatch);
}

void CreateColdFloor(benchmark::State& s) {
  std::vector<Vec3> pos(kBatch);
  for (auto _ : s) {
    std::vector<Plain> items;
    for (int i = 0; i < kBatch; ++i) items.push_back({pos[i], endOf(i), 0, 1.0f, &pos[i]});
    benchmark::DoNotOptimize(items.data());
    s.PauseTiming();
    items = {};
    s.ResumeTiming();
  }
  perOp(s, kBatch);
}

}  // namespace

#define TWEEN_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(UpdateOursPointer) TWEEN_SIZES;
BENCHMARK(UpdateOursAccessorTarget) TWEEN_SIZES;
BENCHMARK(UpdateTweeny) TWEEN_SIZES;
BENCHMARK(UpdateFloor) TWEEN_SIZES;
BENCHMARK(CreateOursPointer)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateOursAccessorTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateTweeny)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(KillTargetOurs)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(KillTargetScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(IsTweeningOurs);
BENCHMARK(AnyRunningOurs);

#define FRAME_SIZES \
  ->Arg(10000)->Arg(100000)->Iterations(kStatFrames)->Unit(benchmark::kMicrosecond)
BENCHMARK(FrameFloatOurs) FRAME_SIZES;
BENCHMARK(FrameFloatTweeny) FRAME_SIZES;
BENCHMARK(FrameFloatFloor) FRAME_SIZES;
BENCHMARK(FrameNodeContiguousOurs) FRAME_SIZES;
BENCHMARK(FrameNodeContiguousTweeny) FRAME_SIZES;
BENCHMARK(FrameNodeContiguousFloor) FRAME_SIZES;
BENCHMARK(FrameNodeScatteredOurs) FRAME_SIZES;
BENCHMARK(FrameNodeScatteredTweeny) FRAME_SIZES;
BENCHMARK(FrameNodeScatteredFloor) FRAME_SIZES;
BENCHMARK(BytesOursFloat)->Iterations(1);
BENCHMARK(BytesOursNode)->Iterations(1);
BENCHMARK(BytesOursAccessorTarget)->Iterations(1);
BENCHMARK(BytesTweenyFloat)->Iterations(1);
BENCHMARK(BytesTweenyVec3)->Iterations(1);
BENCHMARK(BytesFloor)->Iterations(1);
BENCHMARK(CreateColdOursPointer)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateColdTweeny)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateColdFloor)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
