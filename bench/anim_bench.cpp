// The animation runtime on one core, one frame at a time, against plain loops that do only the
// arithmetic of the same frame (the floor):
//   Animator1000        one Animator whose clip moves and turns 1,000 nodes (a position track of
//                       three keys and a rotation track of two keys each; 2,000 tracks)
//   PoseFloor1000       the same positions and rotations (each from its Euler angles) computed in
//                       a loop and written to the same nodes
//   Particles10k        one effect holding 10,000 live particles (5,000 born and 5,000 dying a
//                       second), gravity and drag
//   Particles10kWalls   the same kept between two planes and inside a tube, as the engine's gas
//   ParticleFloor10k    the integration of 10,000 particles in plain arrays, nothing born or dying
//   Sprites10k          the 10,000 particles turned into what the renderer uploads
// Every frame is timed on its own: mean, median, p95 and p99 in microseconds, and the heap
// allocations made per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCount.h"  // every operator new of the process passes here
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"

namespace {

using namespace el;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 3000;

// Times each call of `frame` and reports the statistics and allocations per frame.
template <class Fn>
void timeFrames(benchmark::State& state, Fn frame) {
  std::vector<double> us;
  us.reserve(kFrames);
  const std::uint64_t allocs = g_allocs;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    frame();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  const double a = static_cast<double>(g_allocs - allocs);
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  auto at = [&](double q) {
    return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))];
  };
  state.counters["mean_us"] = sum / static_cast<double>(us.size());
  state.counters["median_us"] = at(0.5);
  state.counters["p95_us"] = at(0.95);
  state.counters["p99_us"] = at(0.99);
  state.counters["allocs/frame"] = a / static_cast<double>(us.size());
}

// ---------------------------------------------------------------------------------------------
// 1,000 animated nodes

struct Rig {
  Node root{"Rig"};
  AnimationClip clip;
  AnimatorController controller;
  std::vector<Node*> nodes;

  Rig() {
    clip.name = "wave";
    clip.length = 4;
    clip.loop = true;
    for (int i = 0; i < 1000; ++i) {
      Node* n = root.addChild("N" + std::to_string(i));
      nodes.push_back(n);
      const float x = static_cast<float>(i % 40), z = static_cast<float>(i / 40);
      AnimationTrack p;
      p.path = n->name();
      p.property = AnimProperty::Position;
      p.times = {0, 2, 4};
      p.values = {x, 0, z, x, 1, z, x, 0, z};
      AnimationTrack r;
      r.path = n->name();
      r.property = AnimProperty::Rotation;
      r.times = {0, 4};
      r.values = {0, 0, 0, 0, 360, 0};
      clip.tracks.push_back(p);
      clip.tracks.push_back(r);
    }
    AnimatorLayer layer;
    layer.name = "Base";
    layer.states = {{"Wave", &clip, 1}};
    controller.layers = {layer};
  }
};

void Animator1000(benchmark::State& state) {
  Rig rig;
  auto* a = rig.root.addComponent<Animator>();
  a->controller = &rig.controller;
  a->update(kFrame);
  timeFrames(state, [&] { a->update(kFrame); });
}

void PoseFloor1000(benchmark::State& state) {
  Rig rig;
  double t = 0;
  timeFrames(state, [&] {
    t = std::fmod(t + kFrame, 4.0);
    const float u = static_cast<float>(t);
    const float lift = u < 2 ? u / 2 : (4 - u) / 2;
    for (size_t i = 0; i < rig.nodes.size(); ++i) {
      const float x = static_cast<float>(i % 40), z = static_cast<float>(i / 40);
      rig.nodes[i]->setLocalPosition({x, lift, z});
      // Each node's own turn, as each track is sampled on its own.
      rig.nodes[i]->setLocalRotation(Quat::euler({0, 90 * u + 1e-6f * static_cast<float>(i), 0}));
    }
  });
}

// ---------------------------------------------------------------------------------------------
// 10,000 live particles

struct Cloud {
  Node root{"Cloud"};
  Node floor{"Floor"}, roof{"Roof"}, tube{"Tube"};
  ParticleSystem* fx;

  explicit Cloud(bool walls) {
    fx = root.addComponent<ParticleSystem>();
    fx->maxParticles = 10000;
    fx->rateOverTime = 5000;
    fx->startLifetime = {2, 2};
    fx->startSpeed = {0.5f, 1.5f};
    fx->coneAngle = 40;
    fx->radius = 0.05f;
    fx->gravity = {0, -0.5f, 0};
    fx->drag = 0.5f;
    fx->sizeOverLifetime = {{0, 1}, {1, 2}};
    fx->colorOverLifetime = {
        {0, {1, 1, 1, 0}}, {0.2f, {1, 0.8f, 0.4f, 1}}, {1, {0.5f, 0.2f, 0.1f, 0}}};
    if (walls) {
      floor.setPosition({0, -0.2f, 0});
      roof.setPosition({0, 0.6f, 0});
      roof.setLocalEulerAngles({180, 0, 0});
      fx->collisionPlanes = {&floor, &roof};
      fx->container = &tube;
      fx->containerRadius = 0.3f;
      fx->bounce = 0.3f;
    }
    fx->play();
    for (int i = 0; i < 180; ++i) fx->simulate(kFrame);  // 3 s: the cloud is full
  }
};

void Particles10k(benchmark::State& state) {
  Cloud c(false);
  timeFrames(state, [&] { c.fx->simulate(kFrame); });
  state.counters["alive"] = static_cast<double>(c.fx->particleCount());
}

void Particles10kWalls(benchmark::State& state) {
  Cloud c(true);
  timeFrames(state, [&] { c.fx->simulate(kFrame); });
  state.counters["alive"] = static_cast<double>(c.fx->particleCount());
}

void ParticleFloor10k(benchmark::State& state) {
  const size_t n = 10000;
  std::vector<float> px(n), py(n), pz(n), vx(n, 0.1f), vy(n, 1), vz(n, 0.1f), age(n);
  const float dt = static_cast<float>(kFrame), gy = -0.5f * dt, keep = std::exp(-0.5f * dt);
  timeFrames(state, [&] {
    for (size_t i = 0; i < n; ++i) {
      vx[i] *= keep;
      vy[i] = (vy[i] + gy) * keep;
      vz[i] *= keep;
      px[i] += vx[i] * dt;
      py[i] += vy[i] * dt;
      pz[i] += vz[i] * dt;
      age[i] += dt;
    }
    benchmark::DoNotOptimize(py.data());
  });
}

void Sprites10k(benchmark::State& state) {
  Cloud c(false);
  std::vector<ParticleSystem::Sprite> out(10000);
  timeFrames(state, [&] { benchmark::DoNotOptimize(c.fx->sprites(out.data(), out.size())); });
}

}  // namespace

BENCHMARK(Animator1000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(PoseFloor1000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles10k)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles10kWalls)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleFloor10k)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sprites10k)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
