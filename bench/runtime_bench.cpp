// Frame overhead of the runtime: an empty scene, and 1,000 nodes with one component each that
// does nothing, and the shipped "Home" scene on the headless backend.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/App.h"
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

// The "Home" scene through the whole app host, during and after its splash animation: median and
// p99 of single frames.
void BM_HomeSceneHeadless(benchmark::State& state) {
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = "/tmp/enginelab-bench-data";
  o.assets = ENGINELAB_SOURCE_ASSETS;
  o.width = 1280;
  o.height = 720;
  app::App a(o);
  if (!a.start()) {
    state.SkipWithError("the app did not start");
    return;
  }
  std::vector<double> us;
  for (auto _ : state) {
    us.clear();
    for (int i = 0; i < 600; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      a.frame();
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
}
BENCHMARK(BM_HomeSceneHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace el

BENCHMARK_MAIN();
