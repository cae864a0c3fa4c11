// The cost of telling whether the screen must be drawn: one digest of what the shipped scenes
// show ("Home" after its opening animation, and "Scan v3"), taken every frame by the desktop
// backend. Each digest is timed on its own: mean, median, p95 and p99 in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/render/DrawnState.h"

namespace el {
namespace {

void digestOf(benchmark::State& state, const char* scene) {
  app::Options o;
  o.headless = true;
  o.quiet = true;
  o.dataDir = "/tmp/enginelab-bench-data";
  o.assets = ENGINELAB_SOURCE_ASSETS;
  o.scene = scene;
  app::App a(o);
  if (!a.start()) {
    state.SkipWithError("the app did not start");
    return;
  }
  for (int i = 0; i < 300; ++i) a.frame();  // past the opening animations
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(drawnStateDigest(a.runtime()));
    us.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, size_t(q * us.size()))]; };
  state.counters["mean_us"] = std::accumulate(us.begin(), us.end(), 0.0) / us.size();
  state.counters["median_us"] = at(0.5);
  state.counters["p95_us"] = at(0.95);
  state.counters["p99_us"] = at(0.99);
}

void BM_DigestHome(benchmark::State& state) { digestOf(state, "Home"); }
void BM_DigestScanV3(benchmark::State& state) { digestOf(state, "Scan v3"); }
BENCHMARK(BM_DigestHome)->Iterations(2000);
BENCHMARK(BM_DigestScanV3)->Iterations(2000);

}  // namespace
}  // namespace el

int main(int argc, char** argv) {
  el::Log::setEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
