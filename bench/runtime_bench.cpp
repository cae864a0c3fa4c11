// Frame overhead of the runtime: an empty scene, and 1,000 nodes with one component each that
// does nothing. The shipped "Home" scene, headless and in the window, is in desktop_bench.

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el {
namespace {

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
  rt.frame(1.0 / 60);
  for (auto _ : state) rt.frame(1.0 / 60);  // the Time column is the cost of one frame
}

void BM_FrameEmptyScene(benchmark::State& state) { runFrames(state, 0); }
void BM_Frame1000IdleComponents(benchmark::State& state) { runFrames(state, 1000); }
BENCHMARK(BM_FrameEmptyScene);
BENCHMARK(BM_Frame1000IdleComponents);

}  // namespace
}  // namespace el

BENCHMARK_MAIN();
