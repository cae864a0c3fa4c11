// Frame overhead of the runtime: an empty scene, and 1,000 nodes with one component each that
// does nothing in its onFrame, against a plain loop calling the same onFrame of the same 1,000
// objects (the floor). Every frame is timed on its own: mean, median, p95 and p99, and the heap
// allocations per frame. The shipped "Home" scene, headless and in the window, is in
// desktop_bench.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "AllocationCount.h"
#include "FrameStats.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el {
namespace {

constexpr int kFrames = 5000;

class Idle : public Component {
  EL_TYPE(Idle)
 public:
  void onFrame() override { benchmark::DoNotOptimize(this); }
};

void runFrames(benchmark::State& state, int nodes) {
  Log::setEcho(false);
  Runtime rt;
  SceneSource src{{"S"}, [nodes](const std::string&, Scene& s) {
                    Node* root = s.createRoot("root");
                    for (int i = 0; i < nodes; ++i) root->addChild("n")->addComponent<Idle>();
                    return true;
                  }};
  rt.setSceneSource(src);
  rt.loadNow("S");
  for (int i = 0; i < 10; ++i) rt.frame(1.0 / 60);
  auto us = bench::timeEachFrame(
      state, [&] { rt.frame(1.0 / 60); }, &g_allocs);
  bench::reportFrames(state, us, nodes);
}

void BM_FrameEmptyScene(benchmark::State& state) { runFrames(state, 0); }
void BM_Frame1000IdleComponents(benchmark::State& state) { runFrames(state, 1000); }

// The floor: the virtual onFrame of the same kind of objects, from a plain vector.
void BM_Frame1000IdleFloor(benchmark::State& state) {
  Log::setEcho(false);
  Runtime rt;
  Scene s("S", 0);
  Node* root = s.createRoot("root");
  std::vector<Component*> all;
  for (int i = 0; i < 1000; ++i) all.push_back(root->addChild("n")->addComponent<Idle>());
  auto us = bench::timeEachFrame(state, [&] {
    for (Component* c : all)
      if (c->isActiveAndEnabled()) c->onFrame();
  });
  bench::reportFrames(state, us, 1000);
}

BENCHMARK(BM_FrameEmptyScene)->Iterations(kFrames);
BENCHMARK(BM_Frame1000IdleComponents)->Iterations(kFrames);
BENCHMARK(BM_Frame1000IdleFloor)->Iterations(kFrames);

}  // namespace
}  // namespace el

BENCHMARK_MAIN();
